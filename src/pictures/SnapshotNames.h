// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names of picture files that the program makes up itself (Ctrl+S, repeated snapshots): a
// time stamp, and a fresh name next to one already taken.

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace ravik {

// `time` as YYYYMMDD-HHMMSS.
QString SnapshotTimeStamp(const QDateTime& time);

// `path` with "-k" before its extension: shot.bmp, 2 -> shot-2.bmp; k = 1 gives `path` itself.
QString NumberedFileName(const QString& path, int k);

// Creates the first of `path`, its -2, -3, ... variants that does not exist yet, empty, and
// returns its name: creating it is what claims it, so two saves at once never share a name.
// Nothing when none can be created (no such folder, no permission), with the system's reason
// in `reason` when given; the caller fills the file and removes it when that fails.
std::optional<QString> ClaimFreshFileName(const QString& path, QString* reason = nullptr);

// The same for a name taken as the bytes it is. When none can be created, `error` holds the
// errno of the variant that could not be (ENAMETOOLONG when a -k variant is too long).
std::string NumberedFileName(const std::string& path, int k);
std::optional<std::string> ClaimFreshFileName(const std::string& path, int& error);

}  // namespace ravik
