// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include "BusAddress.h"
#include "BusRelay.h"

#include <QCoreApplication>

#include <cstdlib>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SessionBus {

std::string sessionAddress()
{
    if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"); set && *set)
        return set;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    // As libdbus: the socket is taken only when it is the user's own.
    const std::string path = std::string(runtime) + "/bus";
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return "unix:path=" + BusAddress::escape(path);
}

void setUp()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

} // namespace SessionBus

namespace {

// The relay asks the application's event loop whether it turns, from the
// moment the application exists until it goes.
void watchWindowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    BusRelay::watchWindowThread([app](std::function<void()> marker) {
        QMetaObject::invokeMethod(app, std::move(marker), Qt::QueuedConnection);
    });
    qAddPostRoutine(BusRelay::unwatchWindowThread);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindowThread)

// libdbus's functions, as its header declares them.
extern "C" {
struct DBusConnection;
struct DBusError;
using dbus_bool_t = unsigned int;
}

namespace {

constexpr int sessionBusType = 0; // DBUS_BUS_SESSION; the others are the system bus and the starter's

template<typename F>
F libdbus(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenPrivate = DBusConnection* (*)(const char*, DBusError*);
using BusGetPrivate = DBusConnection* (*)(int, DBusError*);
using BusRegister = dbus_bool_t (*)(DBusConnection*, DBusError*);
using ConnectionFunction = void (*)(DBusConnection*);
using SetExitOnDisconnect = void (*)(DBusConnection*, dbus_bool_t);
using SetError = void (*)(DBusError*, const char*, const char*, ...);

// Set while libdbus's own dbus_bus_get_private opens a bus that is not
// relayed (the system bus, the bus that started the program): it opens it
// through dbus_connection_open_private, which is ours.
thread_local bool notRelayed = false;

void setError(DBusError* error, const std::string& name, const std::string& text)
{
    static const auto set = libdbus<SetError>("dbus_set_error");
    if (error && set)
        set(error, name.c_str(), "%s", text.c_str());
}

// A connection to the bus at address, through the relay.
DBusConnection* openRelayed(const char* address, DBusError* error)
{
    static const auto open = libdbus<OpenPrivate>("dbus_connection_open_private");
    if (!open)
        return nullptr;
    const BusRelay::Opened relay = BusRelay::open(address ? address : "");
    if (relay.address.empty()) {
        setError(error, relay.errorName, relay.errorText);
        return nullptr;
    }
    return open(relay.address.c_str(), error);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) DBusConnection* dbus_connection_open_private(const char* address,
                                                                                    DBusError* error)
{
    if (notRelayed) {
        static const auto open = libdbus<OpenPrivate>("dbus_connection_open_private");
        return open ? open(address, error) : nullptr;
    }
    return openRelayed(address, error);
}

// As libdbus's: a private connection to the bus, registered on it, that by
// default ends the program when the bus goes away (Qt turns that off).
__attribute__((visibility("default"))) DBusConnection* dbus_bus_get_private(int type, DBusError* error)
{
    if (type != sessionBusType) {
        static const auto get = libdbus<BusGetPrivate>("dbus_bus_get_private");
        if (!get)
            return nullptr;
        notRelayed = true;
        DBusConnection* c = get(type, error);
        notRelayed = false;
        return c;
    }
    const std::string address = SessionBus::sessionAddress();
    if (address.empty()) {
        setError(error, "org.freedesktop.DBus.Error.NotSupported",
                 "No session bus: DBUS_SESSION_BUS_ADDRESS is not set and XDG_RUNTIME_DIR has no bus");
        return nullptr;
    }
    DBusConnection* c = openRelayed(address.c_str(), error);
    if (!c)
        return nullptr;
    static const auto busRegister = libdbus<BusRegister>("dbus_bus_register");
    static const auto close = libdbus<ConnectionFunction>("dbus_connection_close");
    static const auto unref = libdbus<ConnectionFunction>("dbus_connection_unref");
    static const auto exitOnDisconnect = libdbus<SetExitOnDisconnect>("dbus_connection_set_exit_on_disconnect");
    if (!busRegister || !close || !unref || !exitOnDisconnect || !busRegister(c, error)) {
        if (close && unref) {
            close(c);
            unref(c);
        }
        return nullptr;
    }
    exitOnDisconnect(c, 1);
    return c;
}

} // extern "C"
