// Test entry. The programs that test Qt widgets need a QApplication (on the offscreen
// platform in CI); the others run plain GoogleTest.
#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_QAPPLICATION
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef QUORVANE_WITH_QAPPLICATION
    QApplication application(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
