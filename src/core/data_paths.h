// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps its own files, by the XDG base directory rules: a
// variable that is unset, empty or not an absolute path is ignored in favour of
// its default under the home folder, so a stray relative value cannot put the
// desk wherever the program happened to be started.
namespace data_paths {

// The value of the environment variable `variable` when it is an absolute
// path, else the home folder with `under_home` ("/.local/share") appended;
// cleaned of doubled and trailing slashes.
QString xdg_home(const char *variable, const QString &under_home);

// XDG_DATA_HOME by the rule above; in Qt's test mode, Qt's test folder for it,
// so tests never touch the user's own files.
QString data_home();

// The desk kept between runs: "desk.json" in the program's folder under
// data_home(), by its organization and application names as Qt names it.
QString desk_file_path();

} // namespace data_paths
