#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

// The release check's request to the maker's server is made by a module of
// its own (src/web, loaded through core/shell/program_module.h on the first
// check), so QtNetwork and what it brings are not loaded at every start.

struct ReleaseFetchCalls {
    int interface;
    // GETs `url` in `owner` (deleting it cancels the request, and `done` is
    // then never called). `done` gets the start of a successful answer's
    // body, or nothing for any failure: no connection, an HTTP error, a
    // server silent for 30 s.
    void (*fetch)(QObject *owner, const QUrl &url, std::function<void(const QByteArray &)> done);
};

// Raised whenever the calls change.
inline constexpr int Release_Fetch_Interface = 1;

inline constexpr char Release_Fetch_Module[] = "libtessiva_release_fetch.so";
inline constexpr char Release_Fetch_Entry[] = "tessiva_release_fetch_calls";
