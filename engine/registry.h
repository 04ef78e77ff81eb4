#pragma once

#include "units.h"

#include <QString>
#include <QStringList>

class TFont;

// The settings routines of the labelling program, over settingsStore() under globals().REGROOT.
// A section names a key below the root; "\" inside it separates key steps ("Files\Closed",
// "Printers\" + escapeKeyStep(printer name)). No routine throws or shows a message.

// Always false, as no caller uses the answer; a failed write is lost silently.
bool WRITEREGSTRING(const QString& section, const QString& name, const QString& value);
void READREGSTRING(
    const QString& section, const QString& name, const QString& defaultText, QString& text);
QString readRegString(const QString& section, const QString& name, const QString& defaultText);

// Lists: name + "COUNT" and the items name + "0" .. name + (count - 1), at most 100 items. A count
// that is not a number or is negative counts as 0, one above 100 as 100.
inline constexpr int maxRegListItems = 100;
bool FNAPPENDREGLIST(const QString& section, const QString& name, const QStringList& list);
bool FNREADREGLIST(const QString& section, const QString& name, QStringList& list);
bool FNDELETEREGLIST(const QString& section, const QString& name);
bool FNSAVEREGLIST(const QString& section, const QString& name, const QStringList& list);
bool FNREADREGSUBKEYS(const QString& section, QStringList& list);

TUnits FNTEXTTOUNITS(const QString& text);

// Typed reads with a per-value fallback: a stored text that does not convert gives the default.
qint32 readRegInteger(const QString& section, const QString& name, qint32 defaultValue);
double readRegReal(const QString& section, const QString& name, double defaultValue);
bool readRegBoolean(const QString& section, const QString& name, bool defaultValue);

// The key table: every section and value name the programs use, in one place.
namespace RegKeys {
inline const QString Settings = "Settings";
inline const QString DeskTop = "DeskTop";
inline const QString Files = "Files";
inline const QString FilesCurrent = "Files\\Current";
inline const QString FilesClosed = "Files\\Closed";
inline const QString Format = "Format";
inline const QString Printers = "Printers";
QString deskTopWindow(const QString& windowName);
QString printer(const QString& printerName);

// Settings
inline const QString SaveSettings = "SaveSettings";
inline const QString MainScale = "MainScale";
inline const QString Units = "Units";
inline const QString ShowTemplate = "ShowTemplate";
inline const QString ShowLabel = "ShowLabel";
// DeskTop and its window subkeys
inline const QString SaveDeskTop = "SaveDeskTop";
inline const QString Left = "Left";
inline const QString Top = "Top";
inline const QString Width = "Width";
inline const QString Height = "Height";
inline const QString MinLeft = "MinLeft";
inline const QString MinTop = "MinTop";
inline const QString Visible = "Visible";
inline const QString State = "State";
inline const QString FirstTime = "FirstTime";
// Files
inline const QString SaveFileInfo = "SaveFileInfo";
inline const QString AppLocation = "AppLocation";
inline const QString Job = "Job";
inline const QString Data = "Data";
inline const QString Template = "Template";
// Format
inline const QString BorderLeft = "BorderLeft";
inline const QString BorderTop = "BorderTop";
inline const QString BorderRight = "BorderRight";
inline const QString BorderBottom = "BorderBottom";
inline const QString BorderWidth = "BorderWidth";
inline const QString BorderColor = "BorderColor";
inline const QString TextAlignVert = "TextAlignVert";
inline const QString TextAlignHoriz = "TextAlignHoriz";
inline const QString TextJustify = "TextJustify";
inline const QString ShrinkToFit = "ShrinkToFit";
inline const QString ShowBorder = "ShowBorder";
inline const QString ShowPic = "ShowPic";
inline const QString FitToLabel = "FitToLabel";
inline const QString KeepRatio = "KeepRatio";
inline const QString PicPCLeft = "PicPCLeft";
inline const QString PicPCTop = "PicPCTop";
inline const QString PicPCWidth = "PicPCWidth";
inline const QString PicPCHeight = "PicPCHeight";
inline const QString UsePicPCLeft = "UsePicPCLeft";
inline const QString UsePicPCTop = "UsePicPCTop";
inline const QString UsePicPCWidth = "UsePicPCWidth";
inline const QString UsePicPCHeight = "UsePicPCHeight";
inline const QString PicAlignVert = "PicAlignVert";
inline const QString PicAlignHoriz = "PicAlignHoriz";
inline const QString Font = "Font";
// Printers\<name>
inline const QString LeftShift = "LeftShift";
inline const QString TopShift = "TopShift";
inline const QString ScaleX = "ScaleX";
inline const QString ScaleY = "ScaleY";
inline const QString DateTimeStamp = "DateTimeStamp";
}
