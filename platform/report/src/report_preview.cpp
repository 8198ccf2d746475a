/*
 * Shows an already laid-out document in a modal window with a toolbar. The constructor makes the
 * preview widget paint from the document and then builds the toolbar, whose actions move between
 * pages, zoom, close, or call the print and save callbacks. The widget holds the current page;
 * updatePageControls brings the spin box and the paging actions in line with it, both after
 * showPage moves the page and when the widget reports a change.
 */
#include "report_preview.h"

#include "csa/lib/guard.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace csa::report {

ReportPreview::ReportPreview(const Document& document, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_printer(QPrinter::ScreenResolution) {
    setObjectName(QStringLiteral("frmVisualizacao"));
    setWindowTitle(QStringLiteral("Visualização - %1").arg(document.title));
    setModal(true);
    m_printer.setFullPage(true);
    m_printer.setPageLayout(document.pageLayout());
    // The view has to exist before createToolBar runs, because the toolbar's actions are connected
    // to m_view.
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("pvwRelatorio"));
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    // The widget asks for its pages through this signal, and the document is painted afresh on the
    // printer it passes, so no page images are kept here.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        m_document.paint(painter, *printer);
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageControls);

    // Installed on the dialog before createToolBar, which adds the bar through layout(). The bar
    // goes in first and so sits above the view, which takes the spare height through its stretch
    // of 1.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    layout->addWidget(m_view, 1);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At most 1000 wide, and otherwise nine tenths of the screen: 1920 by 1080 gives 1000 by 972,
    // while a screen 1024 wide gives 921 after the integer division.
    resize(qMin(1000, screen.width() * 9 / 10), screen.height() * 9 / 10);
    m_view->fitToWidth();
}

ReportPreview::~ReportPreview() = default;

// The object name matters beyond identification: updatePageControls walks m_actions and picks out
// the paging actions by it, so a name changed in one place only would leave that action's enabled
// state unmanaged.
QAction* ReportPreview::addAction(const QString& name, const QString& text, const QString& icon,
                                  const QKeySequence& keys) {
    auto* action = new QAction(QIcon::fromTheme(icon), text, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setToolTip(
        keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText)));
    m_actions << action;
    return action;
}

void ReportPreview::createToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbVisualizacao"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(bar);

    QAction* first = addAction(QStringLiteral("actPrimeiraPagina"), QStringLiteral("Primeira"),
                               QStringLiteral("go-first"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction* previous = addAction(QStringLiteral("actPaginaAnterior"), QStringLiteral("Anterior"),
                                  QStringLiteral("go-previous"), QKeySequence(Qt::Key_PageUp));
    QAction* next = addAction(QStringLiteral("actProximaPagina"), QStringLiteral("Próxima"),
                              QStringLiteral("go-next"), QKeySequence(Qt::Key_PageDown));
    QAction* last = addAction(QStringLiteral("actUltimaPagina"), QStringLiteral("Última"),
                              QStringLiteral("go-last"), QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addAction(first);
    bar->addAction(previous);
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("spnPagina"));
    // A document without pages still gets the range 1 to 1, in step with showPage, which does not
    // go below page 1.
    m_page->setRange(1, qMax(1, m_document.pageCount()));
    bar->addWidget(m_page);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPaginas"));
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(m_document.pageCount()));
    bar->addWidget(m_pageCount);
    bar->addAction(next);
    bar->addAction(last);
    bar->addSeparator();

    QAction* zoomIn = addAction(QStringLiteral("actAmpliar"), QStringLiteral("Ampliar"),
                                QStringLiteral("zoom-in"), QKeySequence::ZoomIn);
    QAction* zoomOut = addAction(QStringLiteral("actReduzir"), QStringLiteral("Reduzir"),
                                 QStringLiteral("zoom-out"), QKeySequence::ZoomOut);
    QAction* width = addAction(QStringLiteral("actAjustarLargura"), QStringLiteral("Largura"),
                               QStringLiteral("zoom-fit-width"), QKeySequence());
    QAction* whole = addAction(QStringLiteral("actPaginaInteira"), QStringLiteral("Página inteira"),
                               QStringLiteral("zoom-fit-best"), QKeySequence());
    for (QAction* action : {zoomIn, zoomOut, width, whole})
        bar->addAction(action);
    bar->addSeparator();
    QAction* print = addAction(QStringLiteral("actImprimir"), QStringLiteral("Imprimir..."),
                               QStringLiteral("document-print"), QKeySequence::Print);
    QAction* save = addAction(QStringLiteral("actSalvarPdf"), QStringLiteral("Salvar PDF..."),
                              QStringLiteral("document-save-as"), QKeySequence::Save);
    QAction* close = addAction(QStringLiteral("actFechar"), QStringLiteral("Fechar"),
                               QStringLiteral("window-close"), QKeySequence(Qt::Key_Escape));
    for (QAction* action : {print, save, close})
        bar->addAction(action);

    // The page asked for may lie outside the document, such as 0 when going back from page 1;
    // showPage pulls it into range.
    connect(first, &QAction::triggered, this, [this] { showPage(1); });
    connect(previous, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { showPage(m_document.pageCount()); });
    // Runs when the user types or steps to a page. The comparison skips a page that the view
    // already shows.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_view->currentPage())
            m_view->setCurrentPage(page);
    });
    connect(zoomIn, &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    connect(zoomOut, &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    connect(width, &QAction::triggered, m_view, &QPrintPreviewWidget::fitToWidth);
    connect(whole, &QAction::triggered, m_view, &QPrintPreviewWidget::fitInView);
    // The callback is looked up at the click, so it can be assigned after construction. An unset
    // one does nothing, whereas calling an empty std::function would throw. The window passes
    // itself as the owner.
    connect(print, &QAction::triggered, this, [this] {
        guard([this] {
            if (onPrint)
                onPrint(this);
        });
    });
    connect(save, &QAction::triggered, this, [this] {
        guard([this] {
            if (onSavePdf)
                onSavePdf(this);
        });
    });
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

int ReportPreview::currentPage() const {
    return m_view->currentPage();
}

// Clamps the page to the document: with 5 pages, 0 becomes 1 and 6 becomes 5. The inner qMax keeps
// the upper bound from falling below the lower one when there are no pages.
void ReportPreview::showPage(int page) {
    m_view->setCurrentPage(qBound(1, page, qMax(1, m_document.pageCount())));
    updatePageControls();
}

void ReportPreview::updatePageControls() {
    const int page = m_view->currentPage();
    // Without the blocker, setValue would emit valueChanged and the spin box handler would run for
    // a change that came from the view itself.
    const QSignalBlocker blocker(m_page);
    m_page->setValue(page);
    const int count = m_document.pageCount();
    for (QAction* action : std::as_const(m_actions)) {
        const QString& name = action->objectName();
        // On page 1 of 5 the two backward actions are off and the two forward ones on; on page 5
        // it is the reverse, and a single page turns all four off. Other actions are left as they
        // are.
        if (name == QLatin1String("actPrimeiraPagina") || name == QLatin1String("actPaginaAnterior"))
            action->setEnabled(page > 1);
        else if (name == QLatin1String("actProximaPagina") || name == QLatin1String("actUltimaPagina"))
            action->setEnabled(page < count);
    }
}

} // namespace csa::report
