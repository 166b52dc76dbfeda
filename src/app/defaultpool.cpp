#include "app/defaultpool.h"

#include <QFile>
#include <QtGlobal>

// The resource lives in a static library: nothing references its registration unless it
// is initialised by hand, and that must happen outside any namespace.
static void initDefaultPoolResource() {
    Q_INIT_RESOURCE(resources);
}

namespace vmfm {

std::vector<std::uint8_t> DefaultPoolResource() {
    static const bool registered = (initDefaultPoolResource(), true);
    (void)registered;
    QFile file(QStringLiteral(":/default_pool.vlm"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace vmfm
