// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"
#include "ImageFiles.h"
#include "KeyPressGate.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class CanvasModel;
class CanvasWidget;
struct DrawingSettings;
class DrawingState;
class OverlayBox;
class PictureLoader;
class QCheckBox;
class QScrollBar;
class RulerBar;

// The canvas window, the program's start window: the canvas PaintBox, the
// two millimetre rulers, the width and height bars with their lock, the
// guide lines of the active mirrors, the overlay picture, and the keyboard
// commands of the whole program.
//
// How the tool palette drives it
// ------------------------------
// main() creates one DrawingState, this window on it, and the tool palette
// (a separate top-level window, owned by this one through setToolWindow()),
// then calls startUp(): the canvas shows itself and then the palette.  The
// palette's load reads the settings (DrawingSettings::read) and hands them to
// applySettings() here and to DrawingState::applySettings(); its unload fills
// a DrawingSettings through fillSettings() and writes it.
//
// The palette's buttons change the shared DrawingState (tools, colours,
// mirrors, rotation, sectors, stroke width, variance, shade mode, guides) and
// call the public operations below: ClearBox(true) "Nuovo", ClearBox(false)
// "Cancella disegno", UndoBox(), setBackColor() from the background swatch,
// LoadBox(), SaveBox(), Stampa(), and UpdateKey() from its key-up.  It
// listens to undoAvailable() (the undo button), pointerOverCanvas() (turn
// half transparent) and backColorChanged() (the background swatch); the
// button swatches follow DrawingState::colorsChanged().
//
// The file commands LoadBox, SaveBox, Stampa and IsPrinter are defined in
// colorsFiles.cpp, with the image codecs and dialogs; they reach the canvas
// through canvasImage(), setCanvasPicture(), showOverlay() and the rest here.
// LoadBox hands the chosen file to a PictureLoader and returns at once: while
// the picture is read the program shows the busy cursor and stays usable,
// Esc (in any of its windows) or closing the window gives the picture up,
// and the overlay changes only when the picture is ready.
class colors : public QWidget
{
    Q_OBJECT
public:
    explicit colors(DrawingState& state, QWidget* parent = nullptr);
    ~colors() override;

    DrawingState& state() const { return m_state; }
    CanvasModel& canvas() const { return *m_model; }
    CanvasWidget* paintBox() const { return PaintBox; }
    QScrollBar* hScroll() const { return HScroll; }
    QScrollBar* vScroll() const { return VScroll; }

    // ---- start-up ----------------------------------------------------------
    // The palette window; this window shows it after itself and closes it
    // (so that it saves the settings) when it closes.
    void setToolWindow(QWidget* palette);
    QWidget* toolWindow() const { return m_tool; }
    // True once the window has begun to close (and closes the palette).
    bool isClosing() const { return m_closing; }
    // Shows this window, then the palette.
    void startUp();
    // The window part of stored settings, in the start-up order: window
    // state and geometry, background colour, canvas size, lock, size bars.
    void applySettings(const DrawingSettings& s);
    // Everything but the palette position, for writing at the end.
    void fillSettings(DrawingSettings& s) const;
    // The inner height the settings writer checks (> 50 writes the size).
    int innerHeight() const;

    // ---- canvas ------------------------------------------------------------
    // Canvas size in pixels; negative values take the size bars' values.
    void PaintSize(float w, float h);
    // The canvas as it is shown (background, picture, drawing): what is
    // saved and printed.  Guide lines and the overlay are not part of it.
    QImage canvasImage() const;
    // Makes an image the canvas picture (paste, printing).
    void setCanvasPicture(const QImage& picture);
    BgrColor backColor() const;
    // A new background colour (the swatch); the canvas is kept on the undo
    // stack first.
    void setBackColor(BgrColor c);
    // ckShade: shade mode of the colour variation.
    void setSfumato(bool on);
    bool Sfumato() const;
    bool SizeLocked() const { return m_sizeLocked; }
    void setSizeLocked(bool on);

    // ---- guide lines and rulers -------------------------------------------
    void MoveCenter();
    void ViewGrid(bool modo);
    void DisegnaRighelli();
    void MarkRulers(float x, float y);

    // ---- undo, clear ---------------------------------------------------------
    void AddUndo();
    void UndoBox();
    void ClearBox(bool NewBox);
    bool canUndo() const;

    // ---- overlay and clipboard ----------------------------------------------
    // Shows the overlay centred on the canvas with `picture` (a null image
    // keeps the overlay's previous picture), with its border and move cursor,
    // crop mode ended.
    void showOverlay(const QImage& picture);
    bool overlayShown() const;
    OverlayBox* overlay() const { return ImgTmp; }
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

    // ---- file commands (colorsFiles.cpp) -------------------------------------
    void LoadBox();
    // True while a picture chosen with LoadBox is being read.
    bool loadingPicture() const;
    void SaveBox();
    void Stampa();
    bool IsPrinter();

    // ---- keys --------------------------------------------------------------
    // The keyboard commands: KeyCode as the classic key codes (Delete 46,
    // letters their capital's code), Shift the modifiers (1 Shift, 2 Ctrl,
    // 4 Alt).  Ignored while a text field (a number box) has the focus.
    void UpdateKey(int KeyCode, int Shift);
    static int keyCodeOf(int qtKey);
    static int shiftOf(Qt::KeyboardModifiers m);

signals:
    void undoAvailable(bool on);       // the palette's undo button
    void pointerOverCanvas();          // the palette turns half transparent
    void backColorChanged(BgrColor c); // the background swatch
    void strokeEnded();                // a mouse button released over the canvas

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutControls();
    void setBarMaxima(const QSize& room);
    void hScrollChanged(int v);
    void vScrollChanged(int v);
    void lockClicked();
    void refreshUndo();
    void stampOverlay();
    void loadingChanged(bool busy);
    void pictureLoaded(const ImageFiles::LoadResult& r);

    DrawingState& m_state;
    CanvasModel* m_model;
    QCheckBox* Lock;
    QScrollBar* HScroll;
    QScrollBar* VScroll;
    RulerBar* PicMeter[2];
    CanvasWidget* PaintBox;
    OverlayBox* ImgTmp;
    PictureLoader* m_loader;
    QPointer<QWidget> m_tool;
    QImage m_tile;
    bool m_sizeLocked = false;
    bool m_inBars = false;
    // The canvas size the settings asked for, while the window has not yet
    // grown to give it room (see applySettings).
    std::optional<QSize> m_storedCanvas;
    bool m_closing = false;
    KeyPressGate m_keys;
};
