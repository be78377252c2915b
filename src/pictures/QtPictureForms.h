// SPDX-License-Identifier: Apache-2.0
#pragma once
// The picture files' names, bytes and times in the forms Qt code holds them (QString,
// QByteArray, QSize, QDateTime), for the window and the service: each a thin wrapper over the
// plain form it names, so both show and write alike.

#include "PictureFileCore.h"
#include "PictureRead.h"
#include "SnapshotNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ravik {

// The bytes of `bytes`, for the readers that take plain bytes.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes);

// `bytes` seen as a QByteArray, without a copy: valid as long as `bytes` is.
QByteArray ViewOf(std::span<const std::uint8_t> bytes);

PictureSize SizeOf(const QSize& size);

// File names are kept as the bytes they are, from the settings file down to open(). Qt shows
// them as text: PathText is for showing only, since a name that is not UTF-8 comes out with
// U+FFFD in it and would name another file (Qt's own directory listings leave such names out
// altogether). PathBytes is for a name typed as text.
QString PathText(const std::string& bytes);
std::string PathBytes(const QString& path);

// SaveFileBytes (PictureFileCore.h) for a name given as text, or with the user's text as a
// QString.
bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error);
bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, QString& error,
                   CrashSafety safety = CrashSafety::Durable);

// SnapshotNames.h for names given as text and Qt's times.
QString SnapshotTimeStamp(const QDateTime& time);
QString NumberedFileName(const QString& path, int k);
// With the system's reason in `reason` when given and none can be created.
std::optional<QString> ClaimFreshFileName(const QString& path, QString* reason = nullptr);

}  // namespace ravik
