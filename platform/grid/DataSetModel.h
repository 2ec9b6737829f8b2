#pragma once

#include "CellStyle.h"
#include "Column.h"
#include "ColumnTitle.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include "platform/db/DataSet.h"

namespace Grid {

// A table model over a Db::DataSet: one model column per grid column (hidden ones too), one
// model row per dataset row, plus one extra row under the row whose detail panel is open.
//
// Editing goes through DataSet::setText. A refused value is kept as typed and shown in its
// cell while the row stays in edit state; editFailed() carries the user text.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        TitleLevelsRole = Qt::UserRole + 1, // QStringList, header
        ValueRole,                          // the field's value, cells
        // a look-up cell: the chosen row of the look-up dataset (int, -1 for none); setData
        // with it writes that row's keys, so namesakes stay apart
        LookupRowRole,
    };

    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSet(Db::DataSet *dataSet); // not owned
    // A text typed into the current row that its field refused is waiting (shown as typed).
    bool hasRefusedText() const { return !m_pending.isEmpty(); }
    Db::DataSet *dataSet() const { return m_dataSet; }
    // The dataset is taking rows out: the view's current cell moves on its own meanwhile, and
    // the dataset says afterwards which row is current.
    bool isRemovingRows() const { return m_removingRows; }

    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    const Column &column(int index) const { return m_columns[index]; }
    const ColumnTitle &title(int column) const { return m_titles[column]; }
    int fieldIndex(int column) const; // -1 when the dataset has no such field
    const Db::Field *field(int column) const;
    int titleLevelCount() const;

    // Rows: model rows against dataset rows around the detail row.
    int detailRow() const { return m_detailRow; } // dataset row, -1 when closed
    void setDetailRow(int dataRow);
    bool isDetailRow(int modelRow) const;
    int dataRow(int modelRow) const; // -1 for the detail row
    int modelRow(int dataRow) const;

    QString cellText(int dataRow, int column) const;
    QString pendingText(int column) const { return m_pending.value(column); }

    void setCellStyleProvider(CellStyleProvider provider) { m_cellStyle = std::move(provider); }
    void setTitleFontProvider(TitleFontProvider provider) { m_titleFont = std::move(provider); }
    void setSearchText(const QString &text);
    const QString &searchText() const { return m_searchText; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value,
                 int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void editFailed(const QString &message);
    // The detail row is about to go (reset, rows moving): take its widget back now.
    void detailRowDropped();

private:
    void connectDataSet();
    void dropDetail();
    QVariant value(int dataRow, int column) const;
    QString editText(int dataRow, int column) const;
    QVariant styleRole(const QModelIndex &index, int role) const;
    bool editCell(int dataRow, int column, const QVariant &value, int role);
    QVariant toStored(int column, const QVariant &value, int role) const;

    QPointer<Db::DataSet> m_dataSet;
    QList<Column> m_columns;
    QList<ColumnTitle> m_titles;
    QList<int> m_fields;
    int m_detailRow = -1;
    QHash<int, QString> m_pending; // refused texts of the row being edited, by column
    CellStyleProvider m_cellStyle;
    TitleFontProvider m_titleFont;
    QString m_searchText;
    bool m_readOnly = false;
    bool m_removingRows = false;
    bool m_fetchFailed = false; // the last fetch failed; no more until the dataset resets
};

} // namespace Grid
