// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// The language texts of Zembrini.  A language file "<name>.lng" in the program
// folder is an INI file in Windows-1252: section [Strings] holds the numbered
// texts ("0001" ...), and one section per window (named after the window's
// objectName) holds the window's and its controls' keys:
//   <Window>.Caption  <Window>.Tag
//   <Control>.Caption  <Control>.ToolTipText  <Control>.Tag
//   <Control>(<index>).Caption ...             for a member of a control array
//   <Control>.TabCaption(<i>)                  for a tab control
// The current language is stored as [Language] CurrentLanguage=<name> in
// LangSetting.ini: written to the user's config folder, read from there first
// and then from the program folder.
//
// How windows take part (MLSApplyLanguage):
//   - the window's objectName is its section; its caption is windowTitle;
//   - a control is any descendant widget or QAction with an objectName (not
//     starting with "qt_"); the dynamic property "Index" (int) makes it the
//     member of a control array; the dynamic property "Tag" (QString) is its tag;
//   - a control's caption is its "text" property (labels, buttons, actions) or
//     its "title" (menus, group boxes); the tooltip is "toolTip" (not for menus
//     and menu items, which have none).

// The base name of the current language file; empty until read or chosen.
extern QString MLSCurrentLanguage;

// One value of an INI file, read with the rules of the classic profile reader:
// files up to 64000 bytes: section and key matched without regard to case, the
// value without enclosing quotation marks, at most 511 characters, "" when the
// section or key is missing; larger files: the first line (of any section) that
// begins with the key exactly, less the key, the "=" and the first and last
// characters.  std::nullopt when the read fails (no such file; in a large file,
// a matching line with fewer than two characters after the "=").  The file is
// decoded once and kept (IniFile) while its size and modification time stay.
std::optional<QString> MLSReadIni(const QString& file, const QString& section, const QString& key);

// Stores one value (creating the file, section and key as needed), written in
// Windows-1252 with CR LF through a safe save.  False when it cannot be written.
bool MLSWriteIni(const QString& file, const QString& section, const QString& key, const QString& value);

// The text of key in section [Strings] of the current language file, or "".
// Reads the current language from LangSetting.ini first while it is empty.
QString MLSGetString(const QString& key);

// Applies the current language file to a window and all its controls.  Nothing
// that goes wrong reaches the caller, and no event is dispatched meanwhile.
void MLSApplyLanguage(QObject* window);

// The current language file: program folder + MLSCurrentLanguage + ".lng"
// (file name matched without regard to case).
QString MLSLanguageFile();

// LangSetting.ini in the user's config folder (where the choice is written).
QString MLSSettingsFile();
// The stored CurrentLanguage: from the config folder's LangSetting.ini, or when
// that gives nothing, from the program folder's.  nullopt when neither file
// can be read.
std::optional<QString> MLSReadStoredLanguage();
// The language to use for a stored choice: the stored name while its file is
// in the program folder; when a language file has gone (removed, renamed),
// Italiano if that is there.  The stored choice itself is left as it is.
QString MLSLanguageInUse(const QString& stored);
// Stores the choice of language in the config folder's LangSetting.ini.
bool MLSStoreLanguage(const QString& language);

// The base names (without ".lng") of the language files of a folder (the
// program folder by default), in the order of the folder listing.
QStringList MLSLanguageFiles(const QString& folder = QString());

// Sets the caption of tab i of a tab control (installed by the program, which
// knows the widgets; without it tab captions are left alone).
void MLSSetTabCaptionSetter(std::function<void(QObject*, int, const QString&)> setter);
