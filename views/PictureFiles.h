#pragma once
// The pictures of the three views as PNG files, for talvex-render and the window's "保存图像...":
// the file names, and a save that writes a picture whole or not at all.

#include <QImage>
#include <QString>

namespace talvex::views {

inline constexpr char kSnrPictureFile[] = "snr.png";
inline constexpr char kChannelPictureFile[] = "channel.png";
inline constexpr char kPaPictureFile[] = "pa.png";

/// Writes image as PNG to path through path + ".partial", renamed once complete, so that a full
/// disk or a failed write leaves no partial file (an older file of that name stays). "" or the
/// reason.
QString SavePicture(const QImage& image, const QString& path);

/// Creates folder and the folders above it where missing. "" (also when it exists already) or
/// the system's reason.
QString MakePictureFolder(const QString& folder);

}  // namespace talvex::views
