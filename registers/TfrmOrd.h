#pragma once

#include "framework/TnxChildForm.h"
#include "platform/ui/ChildMenuProvider.h"

class QMimeData;

namespace Registers {

// "Приказы": the orders of inspections; under the current order the inspections it starts,
// one a firm, with the act of each; under the current inspection the directions examined and
// the findings on each. Firms are added by dragging them from the firm register.
class TfrmOrd : public Framework::TnxChildForm, public Ui::ChildMenuProvider
{
    Q_OBJECT

public:
    explicit TfrmOrd(const Framework::WindowContext &context, QWidget *parent = nullptr);
    ~TfrmOrd() override;

    QMenu *childMenu() const override { return m_menu; }

    Db::DataSet *fdsFirmList;
    Db::DataSet *pFIBDataSet4;
    Db::DataSet *NPlist;
    Db::DataSet *pFIBDataSet1;
    Db::DataSet *pFIBDataSet2;
    Db::DataSet *fdsCheckNP;
    Grid::DBGrid *DBGridEh1;
    Grid::DBGrid *DBGridEh2;
    Grid::DBGrid *DBGridEh3;
    QAction *FileOpen1;
    QAction *aDocPreview;
    QAction *Action1;
    QMenu *pmAct;

    // A firm dropped on the inspections: asked for, it becomes the firm of the new inspection
    // being entered, else of a new one. Data that carries no firm is ignored.
    void DBGridEh2DragDrop(const QMimeData &data);
    // Asks for a DOCX file and loads it as the current inspection's act.
    void FileOpen1Execute();
    // Loads the file as the current inspection's act (the row is posted later).
    void FileOpen1Accept(const QString &fileName);
    void aDocPreviewExecute();
    void Action1Execute();
    void FirmCheckReport(QAction *item);

signals:
    // A view of an act was written to this file and handed to the desktop's program.
    void actViewed(const QString &fileName);

private:
    void createActions();
    void buildLayout();
    void updateActActions();
    bool hasInspection() const;
    void editInspection();

    QMenu *m_menu = nullptr;
};

} // namespace Registers
