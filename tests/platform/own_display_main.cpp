// GoogleTest main for tests whose Qt application talks to a private Xvfb of the test's own: the server
// comes first, then the application on its display.
#include "OwnDisplay.h"
#include "XvfbServer.h"

#include <QGuiApplication>

#include <cstdio>
#include <gtest/gtest.h>

XvfbServer* testServer = nullptr;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    XvfbServer server(QSize(320, 240), 24);
    if (!server.isRunning()) {
        std::fprintf(stderr, "%s: Xvfb did not start\n", argv[0]);
        return 1;
    }
    qputenv("DISPLAY", server.displayName());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    testServer = &server;
    return RUN_ALL_TESTS();
}
