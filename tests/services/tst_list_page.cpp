/*
 * Checks the service list page of TfrmContServAss: the grid's columns and options, the observation
 * panel under it and the legend with its pictures. Tests that need a window build their own on the
 * stack, so a change made in one cannot reach the next; the test of the pictures asks
 * legendPicture directly. The two _data functions fill tables, and Qt Test runs the test of the
 * same name once for each row. After each run cleanup looks for windows left open.
 */
#include "csa/services/legend_pictures.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/testsupport/painted.h"
#include "csa/testsupport/uncut.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRawFont>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

using namespace csa;

Q_DECLARE_METATYPE(csa::LegendPicture)

namespace {

// Compares the colour only for an opaque pixel. QColor(pixel) drops the alpha, so without the
// first test a fully transparent pixel that still holds the same RGB would count as a match.
bool sameColour(QRgb pixel, const QColor& colour) {
    return qAlpha(pixel) == 255 && QColor(pixel).rgb() == colour.rgb();
}

} // namespace

class TestListPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each table row, so a window that stays open
    // is blamed on the test that left it.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    void gridColumns() {
        TfrmContServAss window;
        const QList<GridColumn> columns = window.dbgPadrao->columns();
        const QList<std::tuple<QString, QString, int>> expected{
            {"IDSITSERVPREST", "\u25BA", 21},
            {"IDRESUAUDITCSA", "Auditoria", 95},
            {"DTAUDITORIA", "Realização da Auditoria", 0},
            {"DTSERVPREST", "Data", 65},
            {"NMFUNC", "Funcionário", 165},
            {"NMFANTCLIE", "Empresa", 150},
            {"DSREFERENCIA", "Referência", 155},
            {"PROPOSTA", "Proposta", 86},
            {"DSREFEPROPOSKOV", "Referência da Proposta", 162},
            {"NMTIPOSERV", "Serviço", 162},
            {"NMPROJETO", "Projeto", 280},
            {"NRSEQUCHT", "Nr. CHT", 0},
            {"DTINCLUSAO", "Inclusão", 330}};
        // QCOMPARE leaves the function when it fails, so this size check keeps the loop from
        // reading past the end of expected.
        QCOMPARE(columns.size(), expected.size());
        for (int i = 0; i < columns.size(); ++i) {
            const auto& [field, title, width] = expected[i];
            QCOMPARE(columns[i].fieldName, field);
            QCOMPARE(columns[i].title, title);
            QCOMPARE(columns[i].width, width);
            QCOMPARE(window.dbgPadrao->recordSetModel()->headerData(i, Qt::Horizontal).toString(), title);
        }
        QVERIFY(QRawFont::fromFont(window.dbgPadrao->horizontalHeader()->font()).supportsCharacter(0x25BA));
        QCOMPARE(columns[1].pickList, (QStringList{"Conforme", "Não - Conforme"}));
        // Starts at 2 because column 1 has the pick list checked above; column 0 is left out.
        for (int i = 2; i < columns.size(); ++i)
            QVERIFY(columns[i].pickList.isEmpty());
    }

    // Every title and every text of the list shows whole, the longest ones included.
    void gridShowsItsTextsUncut() {
        TfrmContServAss window;
        // The first row holds long values, with wide letters such as M and W standing for names;
        // the second covers the other audit code and leaves the remaining fields unset. An invalid
        // QTime beside a valid date makes QDateTime take midnight.
        window.cdsServPres->loadPacket(test::packetOf(
            window.cdsServPres->fields(), {{{"IDRESUAUDITCSA", "NC"},
                                            {"DTAUDITORIA", "28/12/2026 23:59 por MMMMMMMMMMMM"},
                                            {"DTSERVPREST", QDateTime(QDate(2026, 12, 28), QTime())},
                                            {"PROPOSTA", "0000001224 - 02 - 00000"},
                                            {"NRSEQUCHT", "00000"},
                                            {"DTINCLUSAO", "28/12/2026 23:59 por WWWWWWWWWWWW"}},
                                           {{"IDRESUAUDITCSA", "CO"}, {"NMFUNC", "Maria"}}}));
        QCOMPARE(firstCutText(*window.dbgPadrao), QString());
    }

    void gridOptions() {
        TfrmContServAss window;
        TDBGrid* grid = window.dbgPadrao;
        QCOMPARE(grid->dataSource(), window.dtsPadrao);
        QVERIFY(!grid->isEditing());
        QVERIFY(grid->showGrid());
        QVERIFY(grid->tabKeyNavigation());
        QVERIFY(!grid->horizontalHeader()->isHidden());
        // The selected row must keep its colour when the window is not the active one.
        QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::Highlight),
                 grid->palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(window.scbFolhaDados->widget(), grid);
    }

    void observationPanelAndLegend() {
        TfrmContServAss window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Splitter1->orientation(), Qt::Vertical);
        QCOMPARE(window.Splitter1->handleWidth(), 3);
        QCOMPARE(window.Splitter1->widget(0), window.scbFolhaDados);
        QCOMPARE(window.Splitter1->widget(1), window.Panel1);
        QCOMPARE(window.Panel1->height(), px(130));
        QCOMPARE(window.panObserva->height(), px(21));
        QVERIFY(window.Label1->font().bold());
        QCOMPARE(window.dbmObservAudit->maxLength(), 2000);
        QCOMPARE(window.dbmObservAudit->dataSource(), window.dtsPadrao);
        QCOMPARE(window.dbmObservAudit->dataField(), QStringLiteral("DSOBSAUDITCSA"));
        QCOMPARE(window.panLegenda->height(), px(23));
        QCOMPARE(window.panLegenda->frameShape(), QFrame::NoFrame);
        // Top to bottom: grid, splitter, observation, legend.
        QVERIFY(window.Splitter1->geometry().bottom() < window.panLegenda->geometry().top());
        window.close();
    }

    void legendEntries_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("imageLeft");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("captionLeft");
        QTest::newRow("pending") << "imgVerde" << 8 << QSize(17, 17) << "lblPendente" << 32;
        QTest::newRow("confirmed") << "imgAmarelo" << 178 << QSize(17, 17) << "lblConfirmada" << 200;
        QTest::newRow("CHT generated") << "imgVermelho" << 347 << QSize(17, 17) << "lblCHTGerada" << 367;
        QTest::newRow("compliant") << "imgConforme" << 531 << QSize(16, 16) << "lblConfirma" << 551;
        QTest::newRow("not compliant") << "imgCancela" << 640 << QSize(15, 16) << "lblCancela" << 659;
    }

    void legendEntries() {
        QFETCH(QString, image);
        QFETCH(int, imageLeft);
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        QFETCH(int, captionLeft);
        TfrmContServAss window;
        // Searching from panLegenda, not from the window, also proves that picture and caption sit
        // in the legend. findChild gives null for an unknown name, so both pointers are checked
        // before use.
        auto* picture = window.panLegenda->findChild<QLabel*>(image);
        auto* label = window.panLegenda->findChild<QLabel*>(caption);
        QVERIFY(picture && label);
        QCOMPARE(picture->x(), px(imageLeft));
        QCOMPARE(picture->size(), size);
        QCOMPARE(picture->pixmap().size(), size);
        QCOMPARE(label->x(), px(captionLeft));
        QVERIFY(label->font().bold());
        // QRect::bottom() is the last row inside the rectangle: a picture 17 high at y 3 ends at
        // 19, so staying below the panel height means that it fits.
        QVERIFY(picture->geometry().bottom() < window.panLegenda->height());
    }

    // Each caption ends before the next picture, and the last one within the window.
    void legendCaptionsEndBeforeTheNextPicture() {
        TfrmContServAss window;
        const QList<std::pair<QLabel*, QWidget*>> neighbours{{window.lblPendente, window.imgAmarelo},
                                                             {window.lblConfirmada, window.imgVermelho},
                                                             {window.lblCHTGerada, window.imgConforme},
                                                             {window.lblConfirma, window.imgCancela}};
        // QRect::right() is the last column inside: a caption at x 32 and 100 wide ends at 131, so
        // the next picture may start at 132 at the earliest.
        for (const auto& [caption, next] : neighbours)
            QVERIFY2(caption->geometry().right() < next->x(), qPrintable(caption->objectName()));
        QVERIFY(window.lblCancela->geometry().right() < window.width());
    }

    // The inked point must lie on the drawn shape, and hue is the QColor hue in degrees expected
    // there. For the 17 by 17 discs the point lies three rows below the centre (8, 8).
    void pictures_data() {
        QTest::addColumn<LegendPicture>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("inked");
        QTest::addColumn<int>("hue");
        QTest::newRow("green disc") << LegendPicture::Pendente << QSize(17, 17) << QPoint(8, 11) << 120;
        QTest::newRow("yellow disc") << LegendPicture::Confirmada << QSize(17, 17) << QPoint(8, 11) << 52;
        QTest::newRow("red disc") << LegendPicture::CHTGerada << QSize(17, 17) << QPoint(8, 11) << 0;
        QTest::newRow("green tick") << LegendPicture::Conforme << QSize(16, 16) << QPoint(6, 12) << 120;
        QTest::newRow("red cross") << LegendPicture::NaoConforme << QSize(15, 16) << QPoint(7, 8) << 0;
    }

    // The olive background is transparent and nothing olive remains; the ink has the picture's colour.
    void pictures() {
        QFETCH(LegendPicture, kind);
        QFETCH(QSize, size);
        QFETCH(QPoint, inked);
        QFETCH(int, hue);
        // ARGB32 gives plain alpha and colour values for each pixel, whatever format the pixmap
        // uses inside.
        const QImage image = legendPicture(kind).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), size);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 0);
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Since sameColour asks for an opaque pixel, olive left in the colour part of a
                // transparent pixel is accepted; only visible olive fails.
                QVERIFY(!sameColour(pixel, legendTransparentColor()));
                QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255);
                transparent += qAlpha(pixel) == 0 ? 1 : 0;
            }
        }
        QVERIFY(transparent > 0 && transparent < image.width() * image.height());
        const QColor ink = QColor::fromRgba(image.pixel(inked));
        QCOMPARE(ink.alpha(), 255);
        // Allows ten degrees either way: for the yellow disc's 52, hues from 42 to 62 pass.
        QVERIFY2(qAbs(ink.hue() - hue) <= 10, qPrintable(QString::number(ink.hue())));
    }

    // On screen the legend's background shows where the pictures are olive.
    void legendShowsItsBackgroundThroughThePictures() {
        TfrmContServAss window;
        QPalette palette = window.panLegenda->palette();
        // This blue has a hue near 237, far from the 0, 52 and 120 expected of the pictures, so a
        // match means that the panel shows through.
        palette.setColor(QPalette::Window, QColor(10, 20, 200));
        window.panLegenda->setPalette(palette);
        // Makes the panel paint its own Window colour; the new palette alone would not guarantee
        // that.
        window.panLegenda->setAutoFillBackground(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Painted strip(window.panLegenda);
        for (QLabel* picture : {window.imgVerde, window.imgAmarelo, window.imgVermelho, window.imgConforme,
                                window.imgCancela}) {
            // The picture's geometry is relative to its parent, which matches the coordinates of
            // the painted panel. The top left corner is one of the pixels that pictures() requires
            // to be transparent.
            const QRgb corner = strip.pixel(picture->geometry().topLeft());
            QVERIFY2(sameColour(corner, QColor(10, 20, 200)), qPrintable(picture->objectName()));
        }
        window.close();
    }
};

QTEST_MAIN(TestListPage)
#include "tst_list_page.moc"
