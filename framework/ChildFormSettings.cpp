/*
 * Works out the settings-store section names for grids, and reads and writes per-grid switches and
 * column layouts. A section name is a class name joined directly to the grid's objectName. The
 * class name is a declared settings name kept as a dynamic property, or else the unqualified
 * meta-class name. fixGridOptionsSection freezes the computed options section into a property so
 * that reparenting later does not change it, and setGridOptionsSection overrides it outright. Each
 * setter writes through the program store and flushes at once.
 */
#include "ChildFormSettings.h"

#include "platform/ui/SettingsStore.h"

#include <QVariant>
#include <QWidget>

namespace Framework {

namespace {

// Dynamic property names. Until setProperty is first called, reading them gives an invalid
// QVariant.
const char OptionsSectionProperty[] = "virdaOptionsSection";
const char SettingsNameProperty[] = "virdaSettingsName";

// These names are the stored section and key texts; renaming them would leave values already saved
// under the old names unread.
QString gridsSection() { return QStringLiteral("Сетки"); }
QString flatLinesKey() { return QStringLiteral("Плоские"); }
QString dialogKey() { return QStringLiteral("Диалог"); }
QString searchPanelKey() { return QStringLiteral("Панель поиска"); }
QString layoutKey() { return QStringLiteral("Layout"); }

// The name a declared window gave its settings, else the class name without its namespace:
// windows name their sections as the class alone.
QString className(const QObject *object)
{
    // An explicitly set name wins even when it is empty, because only validity is checked.
    const QVariant declared = object->property(SettingsNameProperty);
    if (declared.isValid())
        return declared.toString();
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // Keeps the text after the last colon: Ns::TfrmX gives TfrmX, and a name with no colon stays
    // whole.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace

QString gridOptionsSection(const QWidget *grid)
{
    // Once fixed, the section no longer depends on the current parent.
    const QVariant fixed = grid->property(OptionsSectionProperty);
    if (fixed.isValid())
        return fixed.toString();
    const QWidget *parent = grid->parentWidget();
    // With no parent the result is just the object name; a parent class TfrmProtocol with grid
    // DBGridEh1 gives TfrmProtocolDBGridEh1.
    return (parent ? className(parent) : QString()) + grid->objectName();
}

void fixGridOptionsSection(QWidget *grid)
{
    // Does nothing when a section is already fixed, so an explicit setGridOptionsSection is not
    // overwritten.
    if (!grid->property(OptionsSectionProperty).isValid())
        grid->setProperty(OptionsSectionProperty, gridOptionsSection(grid));
}

void setGridOptionsSection(QWidget *grid, const QString &section)
{
    grid->setProperty(OptionsSectionProperty, section);
}

void setSettingsName(QObject *window, const QString &name)
{
    window->setProperty(SettingsNameProperty, name);
}

QString gridLayoutSection(const QWidget *window, const QWidget *grid)
{
    // Unlike the options section, this uses the window passed in rather than the grid's parent,
    // and it is never frozen.
    return (window ? className(window) : QString()) + grid->objectName();
}

bool flatGridLines()
{
    return Ui::SettingsStore::program().readBool(gridsSection(), flatLinesKey(), true);
}

bool gridDialogEnabled(const QWidget *grid)
{
    return Ui::SettingsStore::program().readBool(gridOptionsSection(grid), dialogKey(), true);
}

void setGridDialogEnabled(const QWidget *grid, bool enabled)
{
    Ui::SettingsStore store = Ui::SettingsStore::program();
    store.writeBool(gridOptionsSection(grid), dialogKey(), enabled);
    store.flush();
}

bool gridSearchPanel(const QWidget *grid)
{
    return Ui::SettingsStore::program().readBool(gridOptionsSection(grid), searchPanelKey(),
                                                 false);
}

void setGridSearchPanel(const QWidget *grid, bool on)
{
    Ui::SettingsStore store = Ui::SettingsStore::program();
    store.writeBool(gridOptionsSection(grid), searchPanelKey(), on);
    store.flush();
}

QString storedColumnLayout(const QString &section)
{
    return Ui::SettingsStore::program().readString(section, layoutKey());
}

void storeColumnLayout(const QString &section, const QString &layout)
{
    Ui::SettingsStore store = Ui::SettingsStore::program();
    store.writeString(section, layoutKey(), layout);
    store.flush();
}

} // namespace Framework
