#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace csa::report {

// The plain text editor of a definition file: save (only a definition that reads without fault; a fault
// is shown and the cursor goes to its line), check, reload from the file, close (asking about unsaved
// changes).
class ReportEditor : public QDialog {
    Q_OBJECT
public:
    ReportEditor(const QString& path, QWidget* parent = nullptr);

    bool saved() const { return m_saved; }
    QPlainTextEdit* editor() const { return m_text; }

    bool save();   // false when the text is malformed or the file cannot be written
    bool check();  // shows the first fault; true when there is none
    void reload(); // asks first when there are unsaved changes
    void reject() override;

private:
    void load();
    void showFault(int line, const QString& message);

    QString m_path;
    QPlainTextEdit* m_text;
    QLabel* m_status;
    bool m_saved = false;
};

} // namespace csa::report
