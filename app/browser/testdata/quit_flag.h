#pragma once
// An application quit in an earlier test of the binary (the program's own
// runs) leaves Qt's quit flag set, which would end the next modal loop at
// once; an application loop of our own clears it.
#include <QCoreApplication>

namespace browser_test {

inline void ClearQuitFlag() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  QCoreApplication::exec();
}

}  // namespace browser_test
