/*
 * A tool window shows the lines of a running operation as they arrive, keeping the newest selected
 * and in view. The caller calls `addLine` for each line and then `finish`, which enables OK. The
 * window deletes itself on close, so no pointer to it may be kept afterwards.
 */
#include "TfrmVerbose.h"

#include "AppTexts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace App {

TfrmVerbose::TfrmVerbose(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmVerbose"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Texts::backupLogTitle());
    buildLayout();
    // The size is set before centring, because centring uses the current geometry.
    resize(560, 420);
    centreOnScreen();
}

void TfrmVerbose::buildLayout()
{
    m_lines = new QListWidget(this);
    m_ok = new QPushButton(Texts::ok(), this);
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    auto *panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lines);
    layout->addLayout(panel);
}

void TfrmVerbose::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmVerbose::addLine(const QString &line)
{
    m_lines->addItem(line);
    // The newest row is selected and scrolled into view.
    m_lines->setCurrentRow(m_lines->count() - 1);
    m_lines->scrollToBottom();
}

void TfrmVerbose::finish()
{
    m_ok->setEnabled(true);
    // As the default button, OK is pressed by Enter.
    m_ok->setDefault(true);
}

} // namespace App
