#pragma once

#include "csa/widgets/tdatasource.h"

#include <QLabel>
#include <QPointer>

namespace csa {

// A caption that shows the display text of one field of the current record of a data source, and
// follows every change of row, field and record set. Empty while there is no row to show.
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

    void setDataSource(TDataSource* dataSource);
    TDataSource* dataSource() const { return m_dataSource; }
    void setDataField(const QString& name);
    const QString& dataField() const { return m_dataField; }

private:
    void bind();
    void refresh();

    QPointer<TDataSource> m_dataSource;
    QPointer<RecordSet> m_dataSet;
    QString m_dataField;
};

} // namespace csa
