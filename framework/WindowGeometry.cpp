/*
 * Saves and restores a window's position, size, screen density and state in named sections of the
 * window-property store. Both directions go through framed(), so a window hosted in an MDI
 * subwindow has its frame's geometry stored and set, not its own. storeWindowProperties writes the
 * normal geometry and the state word separately. restoreWindowProperties rejects implausible sizes
 * and rescales for a density change. It then sets the normal geometry, and only after that
 * maximises or minimises.
 */
#include "WindowGeometry.h"

#include "platform/ui/SettingsStore.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace Framework {

namespace {

// Key names inside each section; restore reads the same keys, so renaming one loses what was
// stored under the old name.
const QString leftKey = QStringLiteral("Left");
const QString topKey = QStringLiteral("Top");
const QString widthKey = QStringLiteral("Width");
const QString heightKey = QStringLiteral("Height");
const QString densityKey = QStringLiteral("PixelsPerInch");
const QString stateKey = QStringLiteral("WindowState");

// The widget whose geometry the user sees: the frame of a window inside the main window.
QWidget *framed(QWidget *window)
{
    // qobject_cast gives null when the parent is missing or is not an MDI subwindow, and the
    // window itself is then used.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    return frame ? static_cast<QWidget *>(frame) : window;
}

// The texts returned here are the ones restore compares against; a window that reports both states
// counts as minimised because that is tested first.
QString stateText(const QWidget *window)
{
    if (window->isMinimized())
        return QStringLiteral("wsMinimized");
    if (window->isMaximized())
        return QStringLiteral("wsMaximized");
    return QStringLiteral("wsNormal");
}

} // namespace

void storeWindowProperties(const QWidget *window, const QString &section)
{
    // framed takes a non-const pointer; the widget is only read here.
    const QWidget *shown = framed(const_cast<QWidget *>(window));
    // a maximised window keeps the size it has when it is restored
    const QRect geometry = shown->isMaximized() || shown->isMinimized()
        ? shown->normalGeometry() : shown->geometry();
    Ui::SettingsStore store = Ui::SettingsStore::windowProperties();
    store.writeInteger(section, leftKey, geometry.x());
    store.writeInteger(section, topKey, geometry.y());
    store.writeInteger(section, widthKey, geometry.width());
    store.writeInteger(section, heightKey, geometry.height());
    store.writeInteger(section, densityKey, shown->logicalDpiY());
    store.writeString(section, stateKey, stateText(shown));
    store.flush();
}

bool restoreWindowProperties(QWidget *window, const QString &section)
{
    const Ui::SettingsStore store = Ui::SettingsStore::windowProperties();
    const int width = store.readInteger(section, widthKey, 0);
    const int height = store.readInteger(section, heightKey, 0);
    // what a hand-edited or damaged store holds must not make the window unreachable
    constexpr int largest = 20000;
    // A missing key reads as 0 and fails the minimum of 50, so a section never stored returns
    // false without touching the window.
    if (width < 50 || height < 50 || width > largest || height > largest)
        return false;
    QWidget *shown = framed(window);
    // A section without a density reads as the current one, giving a scale of 1; a stored density
    // outside 24–2400 is ignored the same way. Example: stored at 96, shown at 144, scale 1.5, so
    // a stored width of 800 becomes 1200.
    const int density = store.readInteger(section, densityKey, shown->logicalDpiY());
    const double scale = density >= 24 && density <= 2400
        ? double(shown->logicalDpiY()) / density : 1.0;
    const auto scaled = [scale](int value) { return qRound(value * scale); };
    const auto place = [&](const QString &key) {
        // Positions are clamped to ±20000 before scaling, the same bound the size check uses.
        return scaled(qBound(-largest, store.readInteger(section, key, 0), largest));
    };
    const QString state = store.readString(section, stateKey);
    if (shown->isMaximized() || shown->isMinimized())
        shown->showNormal(); // the stored size is the window's normal one
    shown->setGeometry(place(leftKey), place(topKey), scaled(width), scaled(height));
    // The state is applied after the geometry, so a window maximised here has the restored size as
    // its normal one; an unknown or missing state text leaves it normal.
    if (state == QLatin1String("wsMaximized"))
        shown->showMaximized();
    else if (state == QLatin1String("wsMinimized"))
        shown->showMinimized();
    return true;
}

} // namespace Framework
