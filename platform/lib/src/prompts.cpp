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

Prompter* installed = nullptr;

} // namespace

Prompter& prompter() {
    static LogPrompter fallback;
    return installed ? *installed : fallback;
}

Prompter* setPrompter(Prompter* next) {
    Prompter* previous = installed;
    installed = next;
    return previous;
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
    if (m_script.empty())
        return fitted(m_default, buttons);
    const Answer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

void RecordingPrompter::scriptAnswers(std::initializer_list<Answer> answers) {
    m_script.insert(m_script.end(), answers.begin(), answers.end());
}

int RecordingPrompter::pendingAnswers() const {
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
    m_entries.clear();
}

void RecordingPrompter::record(PromptKind kind, const QString& text, Buttons buttons) {
    m_entries.append({kind, text, buttons});
}

} // namespace csa
