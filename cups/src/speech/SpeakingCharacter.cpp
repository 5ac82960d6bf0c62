// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakingCharacter.h"

#include "CharacterFiles.h"
#include "PcmOutput.h"
#include "Speaker.h"
#include "SpeechBalloon.h"

#include <QFile>
#include <QPainter>

namespace {

constexpr int kFrameMs = 40;
constexpr int kMouthStepMs = 110;
constexpr int kBlinkEveryMs = 3700;
constexpr int kBlinkMs = 140;
constexpr int kBalloonLingerMs = 900;
// The order of the speaking mouths while a word is said.
constexpr int kMouthCycle[] = {2, 1, 3, 1};

} // namespace

SpeakingCharacter::SpeakingCharacter(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QWidget::setVisible(false);
    m_balloon = new SpeechBalloon(window);
    m_speaker = new Speaker(this);
    connect(m_speaker, &Speaker::started, this, &SpeakingCharacter::onStarted);
    connect(m_speaker, &Speaker::wordStarted, this, &SpeakingCharacter::onWord);
    connect(m_speaker, &Speaker::idle, this, &SpeakingCharacter::onIdle);
    connect(m_speaker, &Speaker::finished, this, &SpeakingCharacter::onFinished);
    m_animation.setInterval(kFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &SpeakingCharacter::animate);
    m_balloonHide.setSingleShot(true);
    m_balloonHide.setInterval(kBalloonLingerMs);
    connect(&m_balloonHide, &QTimer::timeout, this, [this] {
        if (m_balloon && !m_speaker->isSpeaking())
            m_balloon->hide();
    });
    m_clock.start();
    m_nextBlink = kBlinkEveryMs;
    setBalloonFont(QStringLiteral("Arial"), 14);
}

SpeakingCharacter::~SpeakingCharacter()
{
    m_speaker->stopAll();
    delete m_balloon.data();
}

bool SpeakingCharacter::load(const QString& name)
{
    return load(name, CharacterFiles::folder());
}

bool SpeakingCharacter::load(const QString& name, const QString& folder)
{
    stopAll();
    QWidget::setVisible(false);
    m_name = name;
    const QString path = CharacterFiles::pathFor(folder, name);
    const bool ok = m_art.load(path.isEmpty() ? CharacterFiles::builtInPath() : path);
    if (ok) {
        resize(m_art.designSize());
        m_grownSize = m_art.designSize();
    }
    update();
    return ok;
}

void SpeakingCharacter::setVoiceMode(const QString& mode)
{
    m_voiceMode = mode;
    m_speaker->setVoiceMode(mode);
}

QString SpeakingCharacter::voiceId() const
{
    return m_speaker->voiceId();
}

void SpeakingCharacter::setBalloonStyle(int style)
{
    m_balloonStyle = style;
    if (m_balloon) {
        m_balloon->setSizedToText(style & BalloonSizeToText);
        if (!balloonWanted())
            m_balloon->hide();
        else if (m_speaker->isSpeaking())
            placeBalloon();
    }
}

void SpeakingCharacter::setBalloonFont(const QString& family, int pointSize)
{
    m_balloonFontName = family;
    m_balloonFontSize = pointSize;
    QFont f(family);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    if (m_balloon)
        m_balloon->setBalloonFont(f);
}

void SpeakingCharacter::setCharacterWidth(int w)
{
    resize(qBound(0, w, 32767), height());
}

void SpeakingCharacter::setCharacterHeight(int h)
{
    resize(width(), qBound(0, h, 32767));
}

void SpeakingCharacter::setCharacterLeft(int x)
{
    move(x, y());
}

void SpeakingCharacter::setCharacterTop(int y)
{
    move(x(), y);
}

void SpeakingCharacter::setVisible(bool visible)
{
    if (visible && !isLoaded())
        return;
    m_textsBeforeHide = 0;
    QWidget::setVisible(visible);
    if (visible) {
        raise();
        if (m_balloon)
            m_balloon->raise();
    } else if (m_balloon) {
        m_balloon->hide();
    }
}

void SpeakingCharacter::setOutput(std::unique_ptr<PcmOutput> output)
{
    m_speaker->setOutput(std::move(output));
}

void SpeakingCharacter::speak(const QString& text)
{
    if (!isLoaded())
        return;
    m_speaker->speak(text);
}

void SpeakingCharacter::hideWhenDone()
{
    const int ahead = m_speaker->queuedCount() + (m_speaker->isSpeaking() ? 1 : 0);
    if (ahead == 0)
        setVisible(false);
    else
        m_textsBeforeHide = ahead;
}

void SpeakingCharacter::onFinished()
{
    if (m_textsBeforeHide > 0 && --m_textsBeforeHide == 0)
        setVisible(false);
}

void SpeakingCharacter::stopAll()
{
    m_textsBeforeHide = 0;
    m_speaker->stopAll();
    m_wordUntil = 0;
    m_mouth = 0;
    if (m_balloon)
        m_balloon->hide();
    update();
}

bool SpeakingCharacter::isSpeaking() const
{
    return m_speaker->isSpeaking();
}

bool SpeakingCharacter::balloonWanted() const
{
    return (m_balloonStyle & BalloonOn) && !isHidden();
}

void SpeakingCharacter::onStarted(const QString& text)
{
    m_balloonHide.stop();
    m_animation.start();
    if (m_balloon) {
        m_balloon->present(text, geometry());
        m_balloon->setVisible(balloonWanted() && !text.isEmpty());
        m_balloon->raise();
    }
    // With LURENA_SPEECH_LOG set, every text said is appended to that file,
    // with 1 when its balloon is shown (end-to-end tests read it).
    const QString log = qEnvironmentVariable("LURENA_SPEECH_LOG");
    if (!log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::Append))
            f.write((text + u'\t' + (m_balloon && !m_balloon->isHidden() ? u'1' : u'0') + u'\n').toUtf8());
    }
}

void SpeakingCharacter::onWord(int position, int length, int durationMs)
{
    Q_UNUSED(length);
    m_wordUntil = m_clock.elapsed() + qMax(durationMs - 30, 60);
    m_step = 0;
    if (m_balloon)
        m_balloon->setCurrentWord(position);
    animate();
}

void SpeakingCharacter::onIdle()
{
    // Nothing is left to say (also when a text could not be said at all).
    if (m_textsBeforeHide > 0)
        setVisible(false);
    m_wordUntil = 0;
    m_balloonHide.start();
    animate();
}

void SpeakingCharacter::placeBalloon()
{
    if (!m_balloon || m_balloon->text().isEmpty())
        return;
    m_balloon->present(m_balloon->text(), geometry());
    m_balloon->setVisible(balloonWanted());
}

void SpeakingCharacter::animate()
{
    const qint64 now = m_clock.elapsed();
    int mouth = 0;
    if (m_speaker->isSpeaking() && now < m_wordUntil) {
        mouth = kMouthCycle[m_step % 4];
        ++m_step;
    }
    if (now >= m_nextBlink) {
        m_blinkUntil = now + kBlinkMs;
        m_nextBlink = now + kBlinkEveryMs + (m_step % 3) * 600;
    }
    const bool closed = now < m_blinkUntil;
    if (mouth != m_mouth || closed != m_eyesClosed) {
        m_mouth = mouth;
        m_eyesClosed = closed;
        update();
    }
    if (!m_speaker->isSpeaking() && !closed && m_mouth == 0) {
        // At rest: wake up for the next blink only.
        m_animation.stop();
        QTimer::singleShot(int(qMax<qint64>(0, m_nextBlink - now)), this, [this] {
            if (!m_animation.isActive())
                m_animation.start();
        });
    }
}

void SpeakingCharacter::paintEvent(QPaintEvent*)
{
    if (!isLoaded())
        return;
    QPainter p(this);
    const QPixmap& pm = m_art.pose(m_eyesClosed, m_mouth, size(), devicePixelRatioF());
    p.drawPixmap(rect(), pm);
}

void SpeakingCharacter::moveEvent(QMoveEvent*)
{
    if (m_balloon && m_balloon->isVisible())
        placeBalloon();
}

void SpeakingCharacter::resizeEvent(QResizeEvent*)
{
    if (m_balloon && m_balloon->isVisible())
        placeBalloon();
}
