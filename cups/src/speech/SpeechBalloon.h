// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QWidget>

// The balloon in which a character's words are written while it speaks: a
// sibling of the character in the same window, beside the character with its
// tail pointing at it, inside the window's working area (clear of its menu
// and status bars), and never over a button of the window nor over a text
// the child reads there (a label's words, a list of clues).  Sized to the
// whole text, or reduced to two lines that follow the word being said.
//
// Its place: above the character, else below it, else at its left, else at
// its right; on each side as near to the character's middle as it can be
// while it covers no button and no text.  When the whole text finds no such
// place, the balloon is reduced to two lines.  When even that finds none (a
// crowded window), it takes the place that covers the least of them.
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

    // The side of the balloon from which its tail points at the character.
    enum class Tail { Down, Up, Right, Left };
    Tail tail() const { return m_tail; }

    // The rectangles (in the parent's coordinates) the balloon keeps clear
    // of: the buttons the window shows, and the texts it shows (where a
    // label's words are drawn, a text box whole).
    QList<QRect> buttonsInSight() const;
    QList<QRect> textsInSight() const;
    // The part of the window the balloon stays in (the parent's coordinates).
    QRect room() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Place
    {
        QRect rect;
        Tail tail = Tail::Down;
        qint64 covered = 0; // pixels of buttons and texts under it
        bool valid = false;
    };
    void relayout();
    Place bestPlace(QSize size, const QList<QRect>& keepClear, const QRect& room) const;

    QFont m_font;
    bool m_sizedToText = true;
    bool m_reduced = false; // showing two lines (by the style, or for want of room)
    QString m_text;
    QRect m_character;
    QStringList m_lines;
    QList<int> m_lineStarts;
    int m_firstLine = 0;
    Tail m_tail = Tail::Down;
    int m_tailAt = 0; // where along its side the tail leaves the body
};
