#pragma once

#include <QDialog>

class QLabel;
class QPropertyAnimation;

namespace App {

// "О программе": product name linked to its page, version, picture, maker and legal notice.
// Fades in when shown and out when closed.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    void done(int result) override;

    QLabel *productLabel() const { return m_product; }
    QLabel *versionLabel() const { return m_version; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void centreOnScreen();
    void fade(qreal from, qreal to);

    QLabel *m_product = nullptr;
    QLabel *m_version = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    bool m_closing = false;
};

} // namespace App
