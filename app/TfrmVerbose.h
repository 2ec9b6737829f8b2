#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

namespace App {

// The backup log: the server's lines as they come, the newest selected; "OK" becomes usable
// after the last line. Deletes itself when closed.
class TfrmVerbose : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmVerbose(QWidget *parent = nullptr);

    void addLine(const QString &line);
    // The log has ended: "OK" may close the window.
    void finish();

    QListWidget *lines() const { return m_lines; }
    QPushButton *okButton() const { return m_ok; }

private:
    void buildLayout();
    void centreOnScreen();

    QListWidget *m_lines = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace App
