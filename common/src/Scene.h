// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <memory>
#include <vector>

class QPainter;
class QTimer;

// A movie: a scene drawn from an SVG file, driven clip by clip, that reports
// clicks and drops with a command event.  Scene holds no widget: ScenePlayer
// shows it in a window; tests drive it directly and read its operation log.
//
// Scene vocabulary (the SVG subset and the data- attributes we author)
// ---------------------------------------------------------------------
// Elements: svg, g, rect, circle, ellipse, line, polyline, polygon, path
// (all commands, arcs included), text (with tspan).  Attributes: transform,
// fill, stroke, stroke-width, stroke-linecap, stroke-linejoin,
// stroke-miterlimit, opacity, fill-opacity, stroke-opacity, fill-rule,
// font-family, font-size, font-weight, font-style, text-anchor, display="none",
// visibility="hidden", and the same inside a style="" attribute.  Colours:
// #RGB, #RRGGBB, rgb(r,g,b), the SVG colour names, none.  <title>, <desc>,
// gradients and unknown elements are skipped (an element skipped is skipped
// with everything inside it).  A group's opacity is multiplied into its
// shapes.
//
// <defs> holds elements that are not drawn; <use href="#id" x y transform>
// (or xlink:href) draws a copy of the element with that id, defined earlier in
// the file, as a group: each copy has clips of its own.  The copy keeps the
// look it has where it is defined (fill on the <use> does not reach it); with
// data-clip (and the other clip attributes) the <use> itself is a clip whose
// registration point is x, y: <use data-clip="f1" href="#figura" x="80" y="60"/>.
//
// Limits, so that a damaged file cannot freeze or exhaust the program: elements
// nested more than 256 levels below <svg> are left out (with a warning); a
// movie whose <use> copies add more than 100000 elements in all is not shown
// (the scene stays empty); a data-frame above 15999 counts as 15999, and
// data-fps below 0.001 (but above 0) as 0.001.  Path data ends at the first
// token no command can take, as SVG renderers do.
//
// <svg viewBox="0 0 W H">            the stage is W x H; it is fitted into the
//                                    widget keeping its proportions ("ShowAll")
//   data-bgcolor="#RRGGBB"           the background (BGColor changes it; once
//                                    set, BGColor stays over later movies)
//   data-click="cmd" data-args="a"   a click anywhere on the movie raises
//                                    FSCommand(cmd, a) (the root is "_root":
//                                    it can be disabled like any clip)
//   data-fps="n" data-loop="0|1"     root frames play by themselves at n per
//                                    second (loop 1 by default)
//
// <g data-clip="name">               a clip; clips nest, and a path names them
//                                    from the root: "_root.casa1.tetto" or
//                                    "casa1.tetto" ("_root." is optional;
//                                    names match without regard to case).
//                                    The clip's transform attribute (translate,
//                                    rotate, scale) places its registration
//                                    point: _x/_y replace its translation,
//                                    _xscale/_yscale and _rotation act around
//                                    the registration point.  A plain <g>
//                                    between two clips does not count in paths.
//                                    display="none" or visibility="hidden" on
//                                    the clip's <g>: the clip starts hidden
//                                    (TSetProperty 7 shows it).
//   data-colour="fill|stroke|both"   on a shape or group inside a clip: takes the
//                                    colour given to the nearest enclosing clip
//                                    with TestoColore (default "fill").  When a
//                                    clip has no marked part, its own shapes
//                                    (not those of nested clips) take the fill.
//                                    On the clip's own <g>: all its own shapes.
//   data-drag="1"                    the clip follows the mouse while the button
//                                    is held and is drawn on top meanwhile; at
//                                    release it is put back where it was and,
//                                    over a target, the target's command is
//                                    raised.  Released over no target without
//                                    having moved, a clip that also has
//                                    data-click raises its click.
//   data-target="cmd" data-args="a"  a drop target: a drop on it raises
//                                    FSCommand(cmd, a).  The target of a drop
//                                    is the topmost enabled target whose shapes
//                                    lie under the pointer, the dragged clip
//                                    left out.
//   data-click="cmd" data-args="a"   a click (press and release on the clip's
//                                    shapes) raises FSCommand(cmd, a)
//   data-frame="n"                   on any element inside a clip (or the root):
//                                    the element is shown only while the
//                                    nearest enclosing clip is at frame n
//                                    (frames count from 0; a clip has as many
//                                    frames as its highest data-frame + 1);
//                                    elements without data-frame show at every
//                                    frame
//   data-fps="n" data-loop="0|1"     the clip's frames play by themselves;
//                                    GotoFrame/TGotoFrame stop them at the frame
//   data-cursor="hand|cross|arrow"   mouse pointer over the clip (default: the
//                                    hand over an enabled clip that can be
//                                    clicked or dragged, the arrow elsewhere)
//
// Mouse events go to the innermost clip that can be clicked or dragged among
// the clips holding the topmost shape under the pointer (shapes are hit on
// their fill and their stroke; text on the box of its words); shapes
// of clips that answer nothing let the event through to the shapes below.
// Hidden elements are neither drawn nor hit.
//
// A disabled clip (TestoDisabilita) answers neither a click nor a drop: it is
// not dragged, not clicked and is no target; its sub-clips neither.  A click
// or press that lands on it is lost (it does not reach the clips below).
//
// Operations: SetVariable("QualeOggetto", path) names the clip for the next
// TestoColore.QualeColore (RRGGBB, any case, "#" allowed),
// TestoDisabilita.QualeColore or TestoRiabilita.QualeColore; other variables
// are kept and do nothing.  TSetProperty: 0 _x, 1 _y, 2 _xscale, 3 _yscale
// (percent), 7 _visible ("0" hides, any other text shows), 10 _rotation
// (degrees, clockwise); a value that is no number is ignored for the others.
// TGotoFrame(clip, n) and GotoFrame(n) (the root) clamp n to the frames the
// clip has.  An unknown clip path is ignored.  A new movie (even the same
// file again) resets every clip to the file's drawing: enabled, uncoloured,
// at frame 0, shown unless the file hides it.
//
// Operation log: every operation received and every command raised is one
// line, fields separated by one tab:
//   Movie<TAB>path | SetVariable<TAB>name<TAB>value |
//   TSetProperty<TAB>clip<TAB>n<TAB>value | TGotoFrame<TAB>clip<TAB>n |
//   GotoFrame<TAB>n | BGColor<TAB>RRGGBB | FSCommand<TAB>command<TAB>args
// With LURENA_SCENE_LOG=<file> the same lines are appended to that file
// (UTF-8, one line each, written at once).  The file also gets, not in
// operationLog(), Drawn<TAB>path<TAB>time when a player has painted the whole
// stage of a movie for the first time since it was set (time: milliseconds
// since 1970 UTC), so that a script can time the opening of a window, and
// Step<TAB>name<TAB>time lines for the steps on the way (logStep()).
class Scene : public QObject
{
    Q_OBJECT
public:
    // Property numbers of TSetProperty.
    enum Property { X = 0, Y = 1, XScale = 2, YScale = 3, Visible = 7, Rotation = 10 };

    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    // --- Movie control operations -------------------------------------
    // Movie (set): loads the movie at path (".swf" is read as the ".svg" beside
    // it; the file name is matched without regard to case).  A missing or
    // unreadable file leaves the scene empty; nothing fails.
    void setMovie(const QString& path);
    QString movie() const;
    // Reads the movies at once, on a thread of their own, and keeps them
    // read for as long as the program runs: setting one of them later copies
    // what was read (or waits for the reading under way) instead of reading
    // the file.  A file changed since is read again.
    static void preload(const QStringList& paths);
    // Moves on at every setMovie() and closeMovie().
    quint64 movieSerial() const;
    // Writes the Drawn line of the movie to the LURENA_SCENE_LOG file.
    void logDrawn();
    // Writes Step<TAB>name<TAB>time to the LURENA_SCENE_LOG file (nothing
    // without it): the steps of opening a window, for the timing script.
    static void logStep(const char* name);
    // Forgets the movie as if none had been loaded (no operation: a window
    // that is unloaded gives its drawing back).
    void closeMovie();
    void SetVariable(const QString& name, const QString& value);
    void TSetProperty(const QString& clipPath, int property, const QString& value);
    void TGotoFrame(const QString& clipPath, int frame);
    void GotoFrame(int frame);
    void setBGColor(const QString& rrggbb);

    // --- Operation log ------------------------------------------------
    QStringList operationLog() const;
    void clearLog();

    // --- State, for windows and tests ---------------------------------
    bool isEmpty() const;                   // no movie loaded
    QSizeF stageSize() const;               // the viewBox size
    QColor backgroundColour() const;
    bool hasClip(const QString& clipPath) const;
    bool isClipVisible(const QString& clipPath) const;  // the clip's own flag
    bool isClipEnabled(const QString& clipPath) const;
    QColor clipColour(const QString& clipPath) const;   // invalid when never coloured
    double clipProperty(const QString& clipPath, int property) const;
    int clipFrame(const QString& clipPath) const;       // "" or "_root": the root
    QRectF clipBounds(const QString& clipPath) const;   // in stage coordinates
    QString clipAt(const QPointF& stagePoint) const;    // topmost shown clip's path
    // (clipBounds: the clip's shown parts, whatever its own visibility flag.)
    int clipFrameCount(const QString& clipPath) const;
    bool isPlaying(const QString& clipPath) const;     // frames playing by themselves
    QString variable(const QString& name) const;       // last value set ("" if never)
    QStringList clipPaths() const;                      // every clip, in file order
    // Advances every playing clip by one frame (tests; the timer does it live).
    void stepAnimation();

    // --- Drawing ------------------------------------------------------
    // Paints the stage fitted into target keeping its proportions; the
    // margins take the background colour.
    void paint(QPainter* painter, const QRectF& target) const;
    // The same, drawing only what lies inside exposed (target coordinates).
    void paint(QPainter* painter, const QRectF& target, const QRectF& exposed) const;
    // Layers, for a player that keeps the stage and a dragged clip apart:
    // WithoutDragged paints the background and everything but the dragged
    // clip; DraggedOnly paints the dragged clip alone (nothing else, not even
    // the background).
    // Shapes is WithoutDragged without the background (left transparent).
    enum class Layer { All, WithoutDragged, DraggedOnly, Shapes };
    void paint(QPainter* painter, const QRectF& target, const QRectF& exposed, Layer layer) const;
    // The same picture as paint(), put together from images of the clips kept
    // at the painter's scale: a clip's shapes are rasterised again only when
    // its drawing changed (colour, frame, the visibility of its own parts, the
    // scale, a move by a fraction of a pixel); a clip moved by whole pixels
    // and the background are only composed again.  For raster painters.
    // Clips are rasterised on several threads (a big picture in bands of
    // rows); a large area of a fresh target painted straight into an image (a
    // new window's backing store) is composed by several threads too, each
    // on rows of its own.  A plain rectangle whose edges
    // fall on whole pixels is filled, not rasterised, and the background is
    // not filled under the opaque middle of a clip image.
    // freshTarget: the painter's pixels were never written (a new window's
    // backing store): they are composed by as many threads as there are.
    // Gives the parts of exposed where opaque pictures were composed, in
    // device pixels from the target's corner: the background colour does not
    // show there.
    std::vector<QRect> compose(QPainter* painter, const QRectF& target, const QRectF& exposed, Layer layer,
                               bool freshTarget = false) const;
    // True while changed() reports a new background colour and nothing else:
    // pixels that an opaque picture covers stay as they are.
    bool backgroundChangedAlone() const;
    // Moves on every time the drawing changes, the background apart: a picture
    // of the shapes made at the same number is still good.
    quint64 drawingSerial() const;
    // Gives the clip images up (a hidden player); compose() makes them again.
    // The images of the last movie given up are kept a while (12 MB at
    // most, for every scene of the program): composing the same movie again
    // at the same size takes them back instead of rasterising those clips.
    // Composing another movie gives their memory to its own images.
    void releaseImages();
    // Forgets the images kept for every scene.
    static void forgetKeptImages();
    // The transform from the clip's coordinates to the stage.
    QTransform clipTransform(const QString& clipPath) const;
    // The transform from stage to target coordinates used by paint().
    QTransform stageToTarget(const QRectF& target) const;

    // --- Mouse, in stage coordinates ----------------------------------
    void mousePress(const QPointF& stagePoint);
    void mouseMove(const QPointF& stagePoint);
    void mouseRelease(const QPointF& stagePoint);
    QString draggedClip() const;            // "" when nothing is dragged
    // Puts a dragged clip back and reports nothing (the mouse was lost).
    void cancelDrag();
    Qt::CursorShape cursorAt(const QPointF& stagePoint) const;

    // Raises the command event as the movie would (and logs it).
    void raiseCommand(const QString& command, const QString& args);

signals:
    // The movie reports an item.
    void FSCommand(const QString& command, const QString& args);
    // Something visible changed inside this stage rectangle; an empty
    // rectangle means everything (a new movie, the background).  While a
    // new background colour is reported, backgroundChangedAlone() is true.
    void changed(const QRectF& stageRect);

private:
    struct Private;
    std::unique_ptr<Private> d;
    void log(const QString& line);
    void notifyChanged(const QRectF& stageRect);
};
