// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterArt.h"
#include "PcmOutput.h"
#include "SpeechBalloon.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class Speaker;

// A window's speaking character: a drawn character standing over the window's
// controls (a child of the window, on top of them, transparent to the mouse),
// that says texts aloud in Italian while its mouth moves and a balloon shows
// the text.
//
// The windows drive it as they drove the old agent: load by name, language,
// voice mode, balloon style and font, size and position in pixels of the
// window, show, hide, speak (queued) and stopAll.  When no character could be
// loaded (a broken character file) there is no character: it never shows and
// every call that speaks does nothing, so the window works on without it.
//
// With the environment variable LURENA_SPEECH_LOG naming a file, each text
// the character begins to say is appended to it, one line each: the text
// (tags removed), a tab, and 1 when its balloon is shown, else 0.
class SpeakingCharacter : public QWidget
{
    Q_OBJECT
public:
    // Bits of the balloon style.  Other bits are kept as they are written.
    enum BalloonStyleBit {
        BalloonOn = 0x1,         // the balloon is shown while speaking
        BalloonSizeToText = 0x2, // the balloon holds the whole text
    };

    explicit SpeakingCharacter(QWidget* window);
    ~SpeakingCharacter() override;

    // Loads the named character from its file in the characters' folder; a
    // name without a file there gives our own character.  The character stays
    // hidden, at its natural size.  False when the file could not be used:
    // then there is no character.
    bool load(const QString& name);
    bool load(const QString& name, const QString& folder);
    bool isLoaded() const { return m_art.isValid(); }
    QString name() const { return m_name; }
    QSize designSize() const { return m_art.designSize(); }

    void setLanguageId(int id) { m_languageId = id; }
    int languageId() const { return m_languageId; }
    void setVoiceMode(const QString& mode);
    QString voiceMode() const { return m_voiceMode; }
    QString voiceId() const;

    int balloonStyle() const { return m_balloonStyle; }
    void setBalloonStyle(int style);
    void setBalloonFont(const QString& family, int pointSize);
    QString balloonFontName() const { return m_balloonFontName; }
    int balloonFontSize() const { return m_balloonFontSize; }

    // The size the windows' activations have grown the character to (natural
    // size at loading); what is shown is this size made to fit the place the
    // window gives it (PersonaggioFinestra::SistemaPersonaggio).
    QSize grownSize() const { return m_grownSize; }
    void setGrownSize(QSize s) { m_grownSize = s; }

    // Size and place in pixels, 16-bit as the windows keep them.
    int characterWidth() const { return width(); }
    int characterHeight() const { return height(); }
    void setCharacterWidth(int w);
    void setCharacterHeight(int h);
    void setCharacterLeft(int x);
    void setCharacterTop(int y);

    void speak(const QString& text);
    // A hide request queued behind the texts already given to speak(): the
    // character hides once the last of them has been said (at once when it
    // has nothing to say).  stopAll() drops it with the rest of the queue, and
    // showing the character again cancels it.
    void hideWhenDone();
    bool isHidePending() const { return m_textsBeforeHide > 0; }
    void stopAll();
    bool isSpeaking() const;

    // Shows or hides the character (a missing character is never shown).
    void setVisible(bool visible) override;

    Speaker* speaker() const { return m_speaker; }
    SpeechBalloon* balloon() const { return m_balloon; }
    void setOutput(std::unique_ptr<PcmOutput> output);
    // What is drawn at present (tests): the mouth shape 0..3, eyes closed.
    int mouthShape() const { return m_mouth; }
    bool eyesClosed() const { return m_eyesClosed; }

protected:
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void animate();
    void onStarted(const QString& text);
    void onWord(int position, int length, int durationMs);
    void onIdle();
    void onFinished();
    void placeBalloon();
    bool balloonWanted() const;

    CharacterArt m_art;
    QString m_name;
    QSize m_grownSize;
    int m_languageId = 0x410;
    QString m_voiceMode;
    int m_balloonStyle = BalloonOn | BalloonSizeToText;
    QString m_balloonFontName;
    int m_balloonFontSize = 14;
    Speaker* m_speaker = nullptr;
    QPointer<SpeechBalloon> m_balloon;
    QTimer m_animation;
    QTimer m_balloonHide;
    QElapsedTimer m_clock;
    qint64 m_wordUntil = 0;
    qint64 m_nextBlink = 0;
    qint64 m_blinkUntil = 0;
    int m_mouth = 0;
    bool m_eyesClosed = false;
    int m_step = 0;
    // Texts still to be said before a queued hide; 0: no hide queued.
    int m_textsBeforeHide = 0;
};
