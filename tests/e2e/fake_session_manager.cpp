// A minimal X session manager for the end-to-end tests: it listens on a local ICE socket, writes the
// SESSION_MANAGER address to the file named by its argument, accepts one client, and on SIGUSR1 ends the
// session as a desktop does at logout: "save yourself" for a shutdown, then "die" once the client is done.
// Exit status 0 when the client answered both and closed its connection, 1 otherwise.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

namespace {

// The one variable shared with the signal handler, hence its type; the other globals change only
// in callbacks that run inside IceProcessMessages.
volatile std::sig_atomic_t g_endRequested = 0;
SmsConn g_client = nullptr;
bool g_registered = false;
bool g_saveDone = false;
bool g_closed = false;

void onUsr1(int)
{
    // ICE and SM calls are not allowed in a signal handler, so it only leaves a note for the loop
    // in main.
    g_endRequested = 1;
}

Status registerClient(SmsConn conn, SmPointer, char* previousId)
{
    // The callback owns this string, which is null for a client without an earlier session. It is
    // not read, so a returning client gets a new id as well.
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    // If no id could be generated, the literal stands in; id itself stays null, so the free below
    // never touches the literal.
    const Status status = SmsRegisterClientReply(conn, id != nullptr ? id : const_cast<char*>("fake-client-1"));
    std::free(id);
    g_registered = status != 0;
    return status;
}

// The session end is sent with SmInteractStyleNone, so interaction needs no handling. The empty
// functions fill slots that the mask in newClient announces.
void interactRequest(SmsConn, SmPointer, int)
{
}
void interactDone(SmsConn, SmPointer, Bool)
{
}
// A client's own wish for a save is ignored; only SIGUSR1 starts one.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}
void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    // Phase 2 normally waits until the other clients have saved. With a single client there is
    // nobody to wait for.
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    std::fprintf(stderr, "fake session manager: save yourself done (%s)\n", success ? "success" : "failure");
    g_saveDone = true;
    // The client answers this by closing its connection, which arrives in closeConnection and ends
    // the main loop.
    SmsDie(conn);
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    // This releases the session layer's data only; main still has to close the ICE connection
    // underneath.
    SmsCleanUp(conn);
    g_closed = true;
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    // The callback owns both the properties and the array that holds them. Nothing is stored,
    // which is why getProperties returns an empty list.
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    g_client = conn;
    // Clearing also sets every manager_data pointer to null; the callbacks work on the globals and
    // ignore that argument.
    std::memset(callbacks, 0, sizeof(*callbacks));
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    // A nonzero result accepts the client, so the failure reason is left unset.
    return 1;
}

// Only clients on this machine's local socket, which need no authentication then.
Bool acceptLocalHost(char* hostName)
{
    return std::strncmp(hostName, "local/", 6) == 0 ? True : False;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: fake_session_manager ADDRESS_FILE\n", stderr);
        return 2;
    }
    // Installed before the address file appears: whoever waits for that file may signal right
    // away, and SIGUSR1 ends a process that has no handler for it.
    std::signal(SIGUSR1, onUsr1);
    char error[256] = "";
    if (!SmsInitialize("chromapick-test", "1", newClient, nullptr, acceptLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "fake session manager: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error) || listenCount == 0) {
        std::fprintf(stderr, "fake session manager: %s\n", error);
        return 1;
    }
    // The first listenCount entries match listeners by index. The client's connection is appended
    // behind them later.
    std::vector<pollfd> fds;
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], acceptLocalHost);
        fds.push_back({ IceGetListenConnectionNumber(listeners[i]), POLLIN, 0 });
    }
    // Only the local socket's address: clients never try the TCP listeners, which refuse them anyway.
    std::string address;
    for (int i = 0; i < listenCount; ++i) {
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            address = id;
        std::free(id);
    }
    if (address.empty()) {
        std::fputs("fake session manager: no local ICE socket\n", stderr);
        return 1;
    }
    const char* addressFile = argv[1];
    // Writing under another name and renaming means that a reader waiting for the file finds
    // either nothing or the full address.
    const std::string temporary = std::string(addressFile) + ".part";
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fputs(address.c_str(), file);
        std::fclose(file);
        std::rename(temporary.c_str(), addressFile);
    }

    IceConn connection = nullptr;
    bool endSent = false;
    while (!g_closed) {
        // A request that comes before the client has registered stays pending and is sent in a
        // later round; endSent keeps it from being sent twice.
        if (g_endRequested && g_registered && !endSent) {
            SmsSaveYourself(g_client, SmSaveLocal, True, SmInteractStyleNone, False);
            endSent = true;
        }
        // In milliseconds. A signal arriving between the check above and poll does not interrupt
        // the wait, so this bounds the delay before it is noticed.
        const int timeout = 100;
        // A signal during the wait makes poll fail with EINTR; going round again picks up the flag
        // at once.
        if (poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        // The body may append to fds. The new entry has no revents yet, so it is passed over until
        // the next poll.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            if (connection != nullptr && fds[i].fd == IceConnectionNumber(connection)) {
                // The session callbacks run inside this call. An I/O error means that the client
                // vanished without closing the session properly, which fails the test.
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
                    IceCloseConnection(connection);
                    std::fputs("fake session manager: the client's connection broke\n", stderr);
                    return 1;
                }
                continue;
            }
            IceAcceptStatus accepted = IceAcceptSuccess;
            // Here i is a valid index into listeners, because the only entry that is not a
            // listener was handled above.
            IceConn incoming = IceAcceptConnection(listeners[i], &accepted);
            if (incoming == nullptr || accepted != IceAcceptSuccess)
                continue;
            IceConnectStatus status = IceConnectPending;
            // The handshake, including the check of the host, advances only while messages are
            // processed.
            while (status == IceConnectPending) {
                IceProcessMessages(incoming, nullptr, nullptr);
                status = IceConnectionStatus(incoming);
            }
            // Only one client is served; a second one is turned away even if its handshake
            // succeeded.
            if (status != IceConnectAccepted || connection != nullptr) {
                IceCloseConnection(incoming);
                continue;
            }
            connection = incoming;
            fds.push_back({ IceConnectionNumber(connection), POLLIN, 0 });
        }
    }
    std::fputs("fake session manager: the client left\n", stderr);
    if (connection != nullptr) {
        // The client has gone: close our end without a shutdown message to it.
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }
    IceFreeListenObjs(listenCount, listeners);
    // A client that leaves before it was asked to save, or without reporting that it is done,
    // gives 1.
    return endSent && g_saveDone ? 0 : 1;
}
