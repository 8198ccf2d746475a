#pragma once

#include "csa/report/report_document.h"

#include <QDialog>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QSpinBox;

namespace csa::report {

// The preview window of a laid-out report: its pages one below the other, the page being read and how
// many there are, zoom, print and save as PDF. The document must outlive the window.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const Document& document, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The print and save commands; each runs inside csa::guard.
    std::function<void(QWidget* owner)> onPrint;
    std::function<void(QWidget* owner)> onSavePdf;

    QPrintPreviewWidget* view() const { return m_view; }
    int currentPage() const;

private:
    QAction* addAction(const QString& name, const QString& text, const QString& icon,
                       const QKeySequence& keys);
    void createToolBar();
    void showPage(int page);
    void updatePageControls();

    const Document& m_document;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view;
    QSpinBox* m_page = nullptr;
    QLabel* m_pageCount = nullptr;
    QList<QAction*> m_actions;
};

} // namespace csa::report
