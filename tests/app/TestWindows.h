#pragma once

#include "platform/ui/ChildMenuProvider.h"
#include "platform/ui/GridCommands.h"

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

// A grid as far as the main window's commands see it.
class FakeGrid : public QWidget, public Ui::GridCommands
{
public:
    explicit FakeGrid(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    bool isEditing() const override { return editing; }
    void post() override
    {
        ++posts;
        editing = false;
    }
    bool isFilterRowVisible() const override { return filterRow; }
    void setFilterRowVisible(bool visible) override { filterRow = visible; }

    bool editing = false;
    bool filterRow = false;
    int posts = 0;
};

// A register window: a grid, an editor beside it and, when asked, a menu of its own.
class TestRegisterWindow : public QWidget, public Ui::ChildMenuProvider
{
public:
    explicit TestRegisterWindow(const QString &menuTitle = QString())
    {
        grid = new FakeGrid(this);
        editor = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(editor);
        if (!menuTitle.isEmpty())
            menu = new QMenu(menuTitle, this);
    }
    QMenu *childMenu() const override { return menu; }

    FakeGrid *grid;
    QLineEdit *editor;
    QMenu *menu = nullptr;
};
