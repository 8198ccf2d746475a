#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace csa {

// One parameter of a report query: a name (upper case) and the value it binds; empty until set, which
// binds NULL.
class ReportParam {
public:
    explicit ReportParam(QString name)
        : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    const QVariant& value() const { return m_value; }
    bool isSet() const { return m_value.isValid(); }

    void setValue(const QVariant& value) { m_value = value; }
    void setAsString(const QString& text) { m_value = text.isNull() ? QStringLiteral("") : text; }
    void setAsDateTime(const QDateTime& value); // a null date-time binds NULL
    QString asString() const { return m_value.toString(); }
    QDateTime asDateTime() const { return m_value.toDateTime(); }

private:
    QString m_name;
    QVariant m_value;
};

// The parameter list of the report query about to run, handed to the before-get-query-parameters event:
// the parameters the query declares, then those the definition declares beyond it, each once, in order
// of first appearance. Names are compared without regard to letter case.
class ReportParams {
public:
    ReportParams() = default;
    explicit ReportParams(const QStringList& names);

    bool exists(const QString& name) const;
    ReportParam& ParamByName(const QString& name); // throws csa::Error for a name the list lacks
    const ReportParam* find(const QString& name) const;

    QStringList names() const;
    int count() const { return int(m_params.size()); }
    const QList<ReportParam>& all() const { return m_params; }

private:
    qsizetype indexOf(const QString& name) const; // -1 when absent

    QList<ReportParam> m_params;
};

namespace Qrddlgs {
// True when the report query's parameter list has a parameter of that name.
bool ExistParam(const ReportParams& params, const QString& name);
} // namespace Qrddlgs

} // namespace csa
