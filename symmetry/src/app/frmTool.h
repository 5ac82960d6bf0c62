// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"
#include "KeyPressGate.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class colors;
class ctlPalette;
class DrawingState;
class QAbstractButton;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class ucUpDownBox;

// The floating tool palette: a small frameless window over the canvas window
// with every command of the program (file and edit buttons, the seven tools,
// stroke width, colour field and swatches, colour variance, guides, help, and
// the symmetry group).  It draws its own caption, is dragged and folded by
// it, turns half transparent while the pointer works on the canvas beneath
// it, and reads the settings when it first shows and writes them when it
// closes.
class frmTool : public QWidget
{
    Q_OBJECT
public:
    explicit frmTool(colors* canvasWindow);

    // ---- settings ----------------------------------------------------------
    void SettingLoad();
    void SettingSave();

    // ---- colours and transparency ----------------------------------------------
    // The colour dialog preset to Color: the colour chosen, the preset one when
    // cancelled.
    BgrColor GetWinColor(BgrColor Color);
    void MeGotFocus();
    void MeSetFocus();
    bool Opaque() const { return m_opaque; }

    // ---- fold ----------------------------------------------------------------
    bool Folded() const { return m_folded; }
    void toggleFold();
    QRect CaptionRect() const { return m_captionRect; }

    // The help file beside the program.
    static QString helpFile();

    // The controls, by the names the program gives them (for the tests).
    QToolButton* optTool(int i) const { return m_optTool[i]; }
    QToolButton* simCheck(int i) const { return m_simCheck[i]; }
    QToolButton* simMulti() const { return m_simMulti; }
    ucUpDownBox* ValStroke() const { return m_valStroke; }
    ucUpDownBox* VarColor() const { return m_varColor; }
    ucUpDownBox* ValSector() const { return m_valSector; }
    QToolButton* ckShade() const { return m_ckShade; }
    QToolButton* CheckGrid() const { return m_checkGrid; }
    QToolButton* command(const QString& name) const;
    QLabel* ShapeLeft() const { return m_shapeLeft; }
    QLabel* ShapeRight() const { return m_shapeRight; }
    QLabel* ShapeBack() const { return m_shapeBack; }
    QLabel* Sh(int i) const { return m_sh[i]; }
    QLabel* ImgX(int i) const { return m_imgX[i]; }
    ctlPalette* colorField() const { return m_palette; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void decorate();
    void showState();
    void showColors();
    void pullOntoScreen();
    void help();
    void pickColor(QLabel* swatch);

    colors* m_canvas;
    DrawingState& m_state;
    QRect m_captionRect;
    bool m_opaque = true;
    bool m_folded = false;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QFrame* m_frame1 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QToolButton* m_optTool[7] = {};
    QButtonGroup* m_tools = nullptr;
    QToolButton* m_simCheck[4] = {};
    QToolButton* m_simMulti = nullptr;
    QLabel* m_sh[5] = {};
    QLabel* m_label1 = nullptr;
    ucUpDownBox* m_valStroke = nullptr;
    ucUpDownBox* m_varColor = nullptr;
    ucUpDownBox* m_valSector = nullptr;
    QToolButton* m_ckShade = nullptr;
    QToolButton* m_checkGrid = nullptr;
    QToolButton* m_cmdNew = nullptr;
    QToolButton* m_cmdSave = nullptr;
    QToolButton* m_cmdClear = nullptr;
    QToolButton* m_cmdUndo = nullptr;
    QToolButton* m_cmdPrint = nullptr;
    QToolButton* m_cmdImage = nullptr;
    QToolButton* m_command1 = nullptr;
    QLabel* m_shapeBack = nullptr;
    QLabel* m_shapeLeft = nullptr;
    QLabel* m_shapeRight = nullptr;
    QLabel* m_imgX[2] = {};
    ctlPalette* m_palette = nullptr;
    bool m_syncing = false;
    KeyPressGate m_keys;
};
