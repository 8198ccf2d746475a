/*
 * Routes messages, questions, file name requests and progress displays to the installed Prompter,
 * or to a logging fallback when there is none. RecordingPrompter installs itself on construction,
 * notes each prompt, answers from scripted queues and puts its predecessor back on destruction.
 * Because each recorder remembers the one before it, nested recorders must be destroyed in reverse
 * order.
 */
#include "csa/lib/prompts.h"

#include <QDebug>

namespace csa {
namespace {

// The answer among `buttons` that means the same as `answer` (Yes and Ok agree, No and Cancel agree).
Answer fitted(Answer answer, Buttons buttons) {
    const bool affirmative = answer == Answer::Yes || answer == Answer::Ok;
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return affirmative ? Answer::Yes : Answer::No;
    case Buttons::OkCancel:
        return affirmative ? Answer::Ok : Answer::Cancel;
    case Buttons::Ok:
        // With a single button there is nothing to decide, so even No becomes Ok.
        break;
    }
    return Answer::Ok;
}

// Without an installed prompter: prompts go to the log, questions get the cautious answer.
class LogPrompter : public Prompter {
public:
    void error(const QString& text) override { qWarning().noquote() << "error:" << text; }
    void information(const QString& text) override { qInfo().noquote() << "information:" << text; }
    void warning(const QString& text) override { qWarning().noquote() << "warning:" << text; }
    Answer question(const QString& text, Buttons buttons) override {
        qInfo().noquote() << "question:" << text;
        return buttons == Buttons::Ok ? Answer::Ok : fitted(Answer::No, buttons);
    }
};

// Not owned: whoever installs a prompter must replace it before destroying it. Null selects the
// log fallback.
Prompter* installed = nullptr;

// Default for prompters that do not override progress(): advance() returning true tells the work
// to go on.
class UncancelledProgress : public Progress {
public:
    bool advance(qint64) override { return true; }
};

// Notes how far the work got and asks it to stop once the cancel point is reached: with a point of
// 100, advance(99) returns true and advance(100) returns false. Without a point it does not
// cancel.
class RecordedProgress : public Progress {
public:
    RecordedProgress(std::optional<qint64> cancelAt, qint64& reached)
        : m_cancelAt(cancelAt)
        , m_reached(reached) {}
    bool advance(qint64 done) override {
        m_reached = done;
        return !m_cancelAt || done < *m_cancelAt;
    }

private:
    std::optional<qint64> m_cancelAt;
    // Refers to the m_progressReached member of the RecordingPrompter, which therefore has to
    // outlive this object.
    qint64& m_reached;
};

} // namespace

Prompter& prompter() {
    static LogPrompter fallback;
    return installed ? *installed : fallback;
}

// Hands back the previous prompter for a later restore. It is null when the log fallback was in
// use, and passing that null back selects the fallback again.
Prompter* setPrompter(Prompter* next) {
    Prompter* previous = installed;
    installed = next;
    return previous;
}

// An empty name stands for no file chosen; the filter argument is left untouched.
QString Prompter::saveFileName(const QString& caption, const QString&, const QString&, QString*) {
    qInfo().noquote() << "save file:" << caption;
    return {};
}

std::unique_ptr<Progress> Prompter::progress(const QString&, qint64) {
    return std::make_unique<UncancelledProgress>();
}

RecordingPrompter::RecordingPrompter()
    : m_previous(setPrompter(this)) {}

RecordingPrompter::~RecordingPrompter() {
    setPrompter(m_previous);
}

void RecordingPrompter::error(const QString& text) {
    record(PromptKind::Error, text);
}

void RecordingPrompter::information(const QString& text) {
    record(PromptKind::Information, text);
}

void RecordingPrompter::warning(const QString& text) {
    record(PromptKind::Warning, text);
}

Answer RecordingPrompter::question(const QString& text, Buttons buttons) {
    record(PromptKind::Question, text, buttons);
    // The default answer is fitted to the offered buttons, whereas scripted answers are returned
    // exactly as given, so a script must use answers that suit the question.
    if (m_script.empty())
        return fitted(m_default, buttons);
    const Answer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

QString RecordingPrompter::saveFileName(const QString& caption, const QString&, const QString&,
                                        QString* chosenFilter) {
    record(PromptKind::SaveFile, caption);
    // Without a scripted name this behaves like a cancelled dialog: empty path, chosenFilter
    // untouched.
    if (m_fileNames.empty())
        return {};
    // Taken by value, because pop_front destroys the element.
    const auto [path, filter] = m_fileNames.front();
    m_fileNames.pop_front();
    if (chosenFilter)
        *chosenFilter = filter;
    return path;
}

std::unique_ptr<Progress> RecordingPrompter::progress(const QString& text, qint64) {
    record(PromptKind::Progress, text);
    // Starts again from 0 for each display, so the member reflects the latest one.
    m_progressReached = 0;
    // The cancel point is copied, so a later cancelProgressAt affects only displays started after
    // it.
    return std::make_unique<RecordedProgress>(m_cancelAt, m_progressReached);
}

void RecordingPrompter::scriptFileName(const QString& path, const QString& filter) {
    m_fileNames.emplace_back(path, filter);
}

void RecordingPrompter::cancelProgressAt(std::optional<qint64> done) {
    // Stays in force for later displays until changed; an empty optional turns cancelling off.
    m_cancelAt = done;
}

void RecordingPrompter::scriptAnswers(std::initializer_list<Answer> answers) {
    // Appended after answers still waiting, so several calls build one queue.
    m_script.insert(m_script.end(), answers.begin(), answers.end());
}

int RecordingPrompter::pendingAnswers() const {
    // A value above 0 after a run means fewer questions were asked than scripted.
    return int(m_script.size());
}

void RecordingPrompter::setDefaultAnswer(Answer answer) {
    m_default = answer;
}

const QList<RecordingPrompter::Entry>& RecordingPrompter::entries() const {
    return m_entries;
}

QStringList RecordingPrompter::texts() const {
    QStringList result;
    for (const Entry& entry : m_entries)
        result << entry.text;
    return result;
}

QStringList RecordingPrompter::texts(PromptKind kind) const {
    QStringList result;
    for (const Entry& entry : m_entries)
        if (entry.kind == kind)
            result << entry.text;
    return result;
}

void RecordingPrompter::clear() {
    // Only the record is emptied; queued answers, file names, the default answer and the cancel
    // point remain.
    m_entries.clear();
}

void RecordingPrompter::record(PromptKind kind, const QString& text, Buttons buttons) {
    m_entries.append({kind, text, buttons});
}

} // namespace csa
