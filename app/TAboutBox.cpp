/*
 * Builds the About box: icon, product name linked to its page, build version, a picture that
 * scales with the box, maker, legal notice with the build year, and an OK button. The constructor
 * lays everything out and then centres the box on its screen. Showing and closing share one lazily
 * made opacity animation: showEvent fades in from 0 to 1, while done defers the real QDialog::done
 * until a fade-out has finished, with m_closing stopping a second close from starting another
 * fade.
 */
#include "TAboutBox.h"

#include "AboutPicture.h"
#include "AboutSettings.h"
#include "AppTexts.h"
#include "AppVersion.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace App {

namespace {

// Duration of both the fade-in and the fade-out.
constexpr int fadeMilliseconds = 500;

// The picture scaled proportionally into whatever room the box gives it.
class PictureView : public QWidget
{
public:
    PictureView(const QPixmap &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
    {
        // Keeps room for the picture however far the layout shrinks the box.
        setMinimumSize(160, 100);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The picture's natural size, so the box first opens large enough to show it unscaled; without
    // a picture it asks only for the minimum.
    QSize sizeHint() const override { return m_picture.isNull() ? QSize(160, 100)
                                                                 : m_picture.size(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        // Scaled on every paint because the layout can resize the view; a 400x200 picture in a
        // 300x300 view becomes 300x150 and is drawn at (0, 75).
        const QPixmap scaled = m_picture.scaled(size(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
        QPainter painter(this);
        painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                           scaled);
    }

private:
    QPixmap m_picture;
};

QLabel *linkLabel(const QString &text, const QString &address, bool bold, QWidget *parent)
{
    // Both strings are HTML-escaped so characters such as & or < in them cannot break the link
    // markup.
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:blue\">%2</a>")
                                 .arg(address.toHtmlEscaped(), text.toHtmlEscaped()),
                             parent);
    label->setOpenExternalLinks(true); // the desktop opens the address
    label->setToolTip(address);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

// The constructor must run buildLayout before centreOnScreen, because centring measures the
// finished layout.
TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Texts::aboutTitle());
    buildLayout();
    centreOnScreen();
}

void TAboutBox::buildLayout()
{
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    m_product = linkLabel(Texts::productName(), productPage(), true, this);
    m_product->setObjectName(QStringLiteral("ProductName"));
    m_version = new QLabel(QStringLiteral(VIRDA_FILE_VERSION), this);
    m_version->setObjectName(QStringLiteral("Version"));
    m_version->setAlignment(Qt::AlignCenter);
    auto *maker = new QLabel(Texts::makerName(), this);
    QFont bold = maker->font();
    bold.setBold(true);
    maker->setFont(bold);
    maker->setAlignment(Qt::AlignCenter);
    // The legal notice receives the build year through its %1 placeholder.
    auto *legal = linkLabel(Texts::legalNotice().arg(QStringLiteral(VIRDA_BUILD_YEAR)),
                            makerAddress(), false, this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Texts::ok());
    // As the default button, OK is pressed by Enter.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_product, 1);
    // Spacing equal to the 32-pixel icon keeps the centred name in the middle of the box.
    top->addSpacing(32);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_version);
    // Stretch factor 1 gives the picture any extra height.
    layout->addWidget(new PictureView(aboutPicture(), this), 1);
    layout->addWidget(maker);
    layout->addWidget(legal);
    layout->addWidget(buttons);
}

void TAboutBox::centreOnScreen()
{
    // adjustSize gives the frame its final size first; otherwise the default size would be
    // centred. With no screen the box stays where it was placed.
    adjustSize();
    if (const QScreen *screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TAboutBox::fade(qreal from, qreal to)
{
    // One animation is reused, and stop() ends a fade still running, such as a fade-in cut short
    // by closing, before it is set up again.
    if (!m_fade)
        m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->stop();
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setStartValue(from);
    m_fade->setEndValue(to);
    m_fade->start();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset so that a box shown again after being closed can close again.
    m_closing = false;
    fade(0.0, 1.0);
}

void TAboutBox::done(int result)
{
    // Further closes (Esc pressed twice, say) are ignored while the fade-out runs.
    if (m_closing)
        return;
    m_closing = true;
    fade(windowOpacity(), 0.0);
    // A single-shot connection, so the reused animation's later fade-ins do not call done again.
    connect(m_fade, &QPropertyAnimation::finished, this, [this, result] {
        // Opacity goes back to 1 so the closed widget is not left fully transparent.
        setWindowOpacity(1.0);
        QDialog::done(result);
    }, Qt::SingleShotConnection);
}

} // namespace App
