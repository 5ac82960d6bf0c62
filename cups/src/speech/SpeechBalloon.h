// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QWidget>

// The balloon in which a character's words are written while it speaks: a
// sibling of the character in the same window, placed above it (or below it
// when there is no room) and kept inside the window.  Sized to the whole text,
// or reduced to two lines that follow the word being said.
class SpeechBalloon : public QWidget
{
    Q_OBJECT
public:
    explicit SpeechBalloon(QWidget* parent);

    void setBalloonFont(const QFont& font);
    QFont balloonFont() const { return m_font; }
    void setSizedToText(bool on);
    bool isSizedToText() const { return m_sizedToText; }

    // Shows text next to the character's rectangle (in the parent's coordinates).
    void present(const QString& text, const QRect& character);
    void setCurrentWord(int position);
    QString text() const { return m_text; }
    // The lines shown at present (all of them, or the reduced two).
    QStringList visibleLines() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void relayout();

    QFont m_font;
    bool m_sizedToText = true;
    QString m_text;
    QRect m_character;
    QStringList m_lines;
    QList<int> m_lineStarts;
    int m_firstLine = 0;
    bool m_tailDown = true;
    int m_tailX = 0;
};
