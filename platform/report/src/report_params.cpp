/*
 * Keeps a report's parameters as an ordered list with upper-case names, and finds them through one
 * linear search that ignores case and that the other lookups share.
 */
#include "csa/report/report_params.h"

#include "csa/data/errors.h"

namespace csa {

void ReportParam::setAsDateTime(const QDateTime& value) {
    // An invalid date-time is stored as a null QVariant, so it reads back as no value.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

ReportParams::ReportParams(const QStringList& names) {
    // A name already in the list, in whatever case, is skipped: "ini" followed by "INI" gives one
    // parameter, at the place of the first.
    for (const QString& name : names)
        if (!exists(name))
            m_params.append(ReportParam(name.toUpper()));
}

qsizetype ReportParams::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_params.size(); ++i)
        if (m_params.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ReportParam* ReportParams::find(const QString& name) const {
    const qsizetype index = indexOf(name);
    return index < 0 ? nullptr : &m_params.at(index);
}

bool ReportParams::exists(const QString& name) const {
    return indexOf(name) >= 0;
}

// An unknown name throws here, where find gives nullptr.
ReportParam& ReportParams::ParamByName(const QString& name) {
    const qsizetype index = indexOf(name);
    if (index >= 0)
        return m_params[index];
    throw Error(QStringLiteral("Parâmetro %1 não existe na consulta do relatório.").arg(name),
                QStringLiteral("report_parameter"));
}

QStringList ReportParams::names() const {
    QStringList result;
    for (const ReportParam& param : m_params)
        result << param.name();
    return result;
}

bool Qrddlgs::ExistParam(const ReportParams& params, const QString& name) {
    return params.exists(name);
}

} // namespace csa
