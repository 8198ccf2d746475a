#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>

namespace csa {

// Every user prompt of the platform and the screen goes through the current Prompter: the host installs
// a message-box implementation, tests and headless programs a RecordingPrompter.

// YesNoDefaultNo: a yes/no question whose default (the Enter key) is No, for answers that lose data.
enum class Buttons { Ok, YesNo, OkCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };
enum class PromptKind { Error, Information, Warning, Question, SaveFile, Progress };

// Long work shown with how far it got and a Cancel button.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of the total so far; false once the user has cancelled.
    virtual bool advance(qint64 done) = 0;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void error(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    // A warning without a choice; shown as information unless the implementation has its own look.
    virtual void warning(const QString& text) { information(text); }
    virtual Answer question(const QString& text, Buttons buttons) = 0;
    // Where to save a file: the path the user chose, empty when none. `filters` are the file kinds
    // offered ("Planilha (*.xlsx);;Texto (*.csv)"); `chosenFilter` gets the one picked.
    virtual QString saveFileName(const QString& caption, const QString& suggestedPath, const QString& filters,
                                 QString* chosenFilter);
    // Shows `text` and the progress of `total` steps until the returned object goes.
    virtual std::unique_ptr<Progress> progress(const QString& text, qint64 total);
};

// The process-wide current prompter. Without one installed, prompts go to the log and questions get the
// cautious answer (No, Cancel). Not owned; the installer keeps it alive while installed.
Prompter& prompter();
Prompter* setPrompter(Prompter* prompter); // returns the previous one (nullptr for the log fallback)

// Records every prompt with its kind, in order, and answers questions from a scripted queue (then the
// default answer). Installs itself on construction and restores the previous prompter on destruction.
class RecordingPrompter : public Prompter {
public:
    struct Entry {
        PromptKind kind;
        QString text;
        Buttons buttons = Buttons::Ok; // for questions
        bool operator==(const Entry&) const = default;
    };

    RecordingPrompter();
    ~RecordingPrompter() override;
    RecordingPrompter(const RecordingPrompter&) = delete;
    RecordingPrompter& operator=(const RecordingPrompter&) = delete;

    void error(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    Answer question(const QString& text, Buttons buttons) override;
    QString saveFileName(const QString& caption, const QString& suggestedPath, const QString& filters,
                         QString* chosenFilter) override;
    std::unique_ptr<Progress> progress(const QString& text, qint64 total) override;

    // The next file names asked for, with the filter picked for each (then: none given).
    void scriptFileName(const QString& path, const QString& filter = {});
    // The progress shown from now on is cancelled once it reaches `done` steps (nullopt: never).
    void cancelProgressAt(std::optional<qint64> done);
    qint64 progressReached() const { return m_progressReached; } // the last step reported

    void scriptAnswers(std::initializer_list<Answer> answers); // appended to the queue
    int pendingAnswers() const;
    // When the queue is empty: the default, in the terms of the question's buttons (Yes and Ok agree, No
    // and Cancel agree). Yes by default.
    void setDefaultAnswer(Answer answer);

    const QList<Entry>& entries() const;
    QStringList texts() const;                // every text in order
    QStringList texts(PromptKind kind) const; // the texts of one kind in order
    void clear();                             // forgets entries, keeps the scripted queue

private:
    void record(PromptKind kind, const QString& text, Buttons buttons = Buttons::Ok);

    Prompter* m_previous = nullptr;
    QList<Entry> m_entries;
    std::deque<Answer> m_script;
    std::deque<std::pair<QString, QString>> m_fileNames;
    std::optional<qint64> m_cancelAt;
    qint64 m_progressReached = 0;
    Answer m_default = Answer::Yes;
};

} // namespace csa
