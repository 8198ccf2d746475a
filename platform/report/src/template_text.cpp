/*
 * Splits a report text into literal pieces and placeholders in braces. parseTemplate scans the
 * characters and hands the inside of each placeholder to placeholderOf, which sorts it into a
 * fixed word, a field, a parameter, a total or a field of a named source. Malformed text throws
 * DefinitionError with the given file and line; whether the names exist is not checked here.
 */
#include "csa/report/report_definition.h"

#include <QHash>

namespace csa::report {

namespace {

using Kind = Placeholder::Kind;

Placeholder placeholderOf(const QString& inside, const QString& file, int line) {
    static const QHash<QString, Kind> words{
        {QStringLiteral("page"), Kind::Page},         {QStringLiteral("pages"), Kind::Pages},
        {QStringLiteral("title"), Kind::Title},       {QStringLiteral("company"), Kind::Company},
        {QStringLiteral("screen"), Kind::Screen},     {QStringLiteral("report"), Kind::Report},
        {QStringLiteral("today"), Kind::Today},       {QStringLiteral("now"), Kind::Now},
        {QStringLiteral("operator"), Kind::Operator},
    };
    Placeholder result;
    // Only the first colon splits, so "now:hh:mm" has the head "now" and the format "hh:mm". The
    // head is trimmed, while the format keeps its blanks.
    const qsizetype colon = inside.indexOf(QLatin1Char(':'));
    const QString head = (colon < 0 ? inside : inside.left(colon)).trimmed();
    result.format = colon < 0 ? QString() : inside.mid(colon + 1);
    if (head.isEmpty())
        throw DefinitionError(file, line, QStringLiteral("\"{%1}\" não diz o que mostrar").arg(inside));
    // Fixed words are tried before fields and match case-sensitively, so a field named "title"
    // cannot be reached by its bare name.
    if (const auto word = words.constFind(head); word != words.cend()) {
        result.kind = *word;
        return result;
    }
    const qsizetype dot = head.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        result.kind = Kind::Field;
        result.name = head;
        return result;
    }
    const QString prefix = head.left(dot);
    result.name = head.mid(dot + 1);
    if (result.name.isEmpty() || result.name.contains(QLatin1Char('.')))
        throw DefinitionError(file, line, QStringLiteral("\"{%1}\" não é um nome válido").arg(inside));
    if (prefix == QLatin1String("param")) {
        result.kind = Kind::Param;
        // Upper case, as ReportParams stores its names.
        result.name = result.name.toUpper();
    } else if (prefix == QLatin1String("total")) {
        result.kind = Kind::Total;
    } else {
        result.kind = Kind::Source;
        result.source = prefix;
    }
    return result;
}

} // namespace

bool TextTemplate::mentions(Placeholder::Kind kind) const {
    // Literal pieces carry a default placeholder, whose kind must not count as a match.
    return std::any_of(pieces.cbegin(), pieces.cend(), [kind](const Piece& piece) {
        return !piece.literal && piece.placeholder.kind == kind;
    });
}

TextTemplate parseTemplate(const QString& text, const QString& file, int line) {
    TextTemplate result;
    QString literal;
    // Ends the literal collected so far, adding no piece when it is empty.
    const auto flush = [&] {
        if (!literal.isEmpty())
            result.pieces.append({true, literal, {}});
        literal.clear();
    };
    // A doubled brace stands for one literal brace: "{{{page}" gives the literal "{" and then the
    // page placeholder.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool doubled = i + 1 < text.size() && text.at(i + 1) == c;
        if (c == QLatin1Char('}')) {
            if (!doubled)
                throw DefinitionError(file, line, QStringLiteral("\"}\" sem \"{\" em \"%1\"").arg(text));
            literal += c;
            ++i;
        } else if (c == QLatin1Char('{') && doubled) {
            literal += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            // The first "}" closes the placeholder, so a format cannot contain one.
            const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
            if (end < 0)
                throw DefinitionError(file, line, QStringLiteral("\"{\" sem \"}\" em \"%1\"").arg(text));
            flush();
            result.pieces.append({false, {}, placeholderOf(text.mid(i + 1, end - i - 1), file, line)});
            i = end;
        } else {
            literal += c;
        }
    }
    flush();
    return result;
}

} // namespace csa::report
