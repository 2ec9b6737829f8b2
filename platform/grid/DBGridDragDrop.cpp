// The grid's rows dragged as data to other windows, and the data dropped on it.

#include "DBGrid.h"

#include "DataSetModel.h"
#include "GridView.h"

#include "platform/ui/SoftAssert.h"

#include <QDrag>
#include <QMimeData>

namespace Grid {

// Each call disconnects whatever the view's Ctrl press was wired to before connecting anew, so one
// lambda stays however often a provider is set, and one press never starts two drags; immediate
// drag is switched on only while a provider exists.
void DBGrid::setDragProvider(DragProvider provider)
{
    m_dragProvider = std::move(provider);
    m_view->setImmediateDrag(bool(m_dragProvider));
    disconnect(m_view, &Internal::GridView::ctrlPressed, this, nullptr);
    connect(m_view, &Internal::GridView::ctrlPressed, this, [this](const QModelIndex &index) {
        // The view's row is turned into the dataset's row; a negative result is not a data row and
        // starts no drag.
        const int row = m_model->dataRow(index.row());
        VIRDA_SOFT_ASSERT(row >= 0, return);
        startRowDrag(row);
    });
}

void DBGrid::startRowDrag(int row)
{
    if (!m_dragProvider)
        return;
    // Emitted before the provider is asked, so it fires even when the provider returns null and
    // nothing is dragged.
    emit dragStarted(row);
    QMimeData *data = m_dragProvider(row);
    if (!data)
        return;
    // A starter set by the program takes the data and its ownership in place of the system drag.
    if (m_dragStarter) {
        m_dragStarter(this, data);
        return;
    }
    auto *drag = new QDrag(m_view);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void DBGrid::addDropHandler(const QString &mimeType, DropHandler handler)
{
    // Connected on the first handler only; the lambda reads m_dropHandlers when a drop comes, so
    // later handlers are seen without new connections.
    if (m_dropHandlers.isEmpty()) {
        // one connection serves every handler added later
        connect(m_view, &Internal::GridView::dataDropped, this,
                [this](const QMimeData *data, const QModelIndex &index) {
                    VIRDA_SOFT_ASSERT(data, return);
                    const int row = index.isValid() ? m_model->dataRow(index.row()) : -1;
                    // Handlers are tried in the order they were added and the first whose type the
                    // data has wins, so a second handler for the same type never runs.
                    for (const auto &[type, handle] : std::as_const(m_dropHandlers)) {
                        if (data->hasFormat(type)) {
                            handle(*data, row);
                            return;
                        }
                    }
                });
    }
    m_dropHandlers.append({mimeType, std::move(handler)});
    // The view is given the whole list again after each addition, duplicates included.
    QStringList types;
    for (const auto &entry : std::as_const(m_dropHandlers))
        types.append(entry.first);
    m_view->setDropTypes(types);
}

} // namespace Grid
