/*
 * Builds the description page: a reference line bound to the CSA record, with a format panel and a
 * rich-text editor bound to the description record below it. Stored bytes become a document
 * through the RTF reader, and edits go back through the RTF writer. pgcPadrao and both data
 * sources must exist beforehand, since their pointers are used at once. The page gets pgcPadrao as
 * its parent, but is not added as a tab here.
 */
#include "csa/forms/page_control.h"
#include "csa/rtf/rtf.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tformatpanel.h"
#include "grid_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace csa {

void TfrmContServAss::createDescriptionPage() {
    tshDescricao = new QWidget(pgcPadrao);
    tshDescricao->setObjectName(QStringLiteral("tshDescricao"));
    auto* page = new QVBoxLayout(tshDescricao);
    page->setContentsMargins(4, 4, 4, 4);

    auto* reference = new QHBoxLayout;
    lblReferencia = new QLabel(QStringLiteral("Referência"), tshDescricao);
    lblReferencia->setObjectName(QStringLiteral("lblReferencia"));
    makeBold(lblReferencia);
    reference->addWidget(lblReferencia);
    dbeReferencia = new TDBEdit(tshDescricao);
    dbeReferencia->setObjectName(QStringLiteral("dbeReferencia"));
    dbeReferencia->setDataSource(dtsPadrao);
    dbeReferencia->setDataField(QStringLiteral("DSREFERENCIA"));
    dbeReferencia->setFixedWidth(px(409));
    dbeReferencia->setReadOnly(true);
    // Disabled as well as read-only, so the box cannot take the focus either.
    dbeReferencia->setEnabled(false);
    reference->addWidget(dbeReferencia);
    reference->addStretch();
    page->addLayout(reference);

    dbrDescServ = new TDBRichEdit(tshDescricao);
    dbrDescServ->setObjectName(QStringLiteral("dbrDescServ"));
    // Set before the data binding, so that whatever the binding loads can already be decoded.
    dbrDescServ->setCodec(
        [](const QByteArray& bytes, QTextDocument& document) { rtf::read(bytes, document); },
        [](const QTextDocument& document) { return rtf::write(document); });
    dbrDescServ->setDataSource(dtsDescServPres);
    dbrDescServ->setDataField(QStringLiteral("DSSERVPREST"));
    dbrDescServ->setLineWrapMode(QTextEdit::NoWrap);
    dbrDescServ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbrDescServ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbrDescServ->setEnabled(false);

    fpnDescServ = new TFormatPanel(tshDescricao);
    fpnDescServ->setObjectName(QStringLiteral("fpnDescServ"));
    // The panel needs the editor to exist, so it is created second although it is laid out above
    // it.
    fpnDescServ->setEditor(dbrDescServ);
    page->addWidget(fpnDescServ);
    page->addWidget(dbrDescServ, 1);
}

} // namespace csa
