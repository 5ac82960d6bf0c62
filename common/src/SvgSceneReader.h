// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SceneNode.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <memory>

// Reads the SVG subset of our movies (see Scene.h) into a tree of SceneNodes.
class SvgSceneReader
{
public:
    struct Document
    {
        std::unique_ptr<SceneNode> root;  // the "_root" clip
        QRectF viewBox;                   // the stage
        QColor background;                // data-bgcolor; invalid when absent
    };

    // False (and an empty document) when the file cannot be read or is no SVG.
    static bool readFile(const QString& fileName, Document& doc);
    static bool readData(const QByteArray& data, Document& doc);

    // Helpers shared with the scene.
    static QColor parseColour(const QString& text, bool* isNone = nullptr);
    static QTransform parseTransform(const QString& text);
    static QPainterPath parsePathData(const QString& text);
    // Lays out the text runs of a <text> block (needs a QGuiApplication).
    static void layoutText(SceneNode* block);
};
