#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

namespace Grid {

// Keeps a line editor's text within the length of its column without cutting anything
// silently: the tool tip tells the room left, a key or a paste that would go past the limit
// is refused whole, and `refused` is told why (for the status line).
class LengthLimit : public QObject
{
    Q_OBJECT

public:
    // Installs itself on `edit` (which owns it) with a limit of `length` characters.
    static LengthLimit *attach(QLineEdit *edit, int length,
                               std::function<void(const QString &note)> refused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LengthLimit(QLineEdit *edit, int length, std::function<void(const QString &)> refused);
    void showRoom();
    bool wouldOverflow(const QString &inserted) const;

    QLineEdit *m_edit; // the parent
    int m_length;
    std::function<void(const QString &)> m_refused;
};

} // namespace Grid
