/*
 * Builds one proxy per transport kind, each on a serial port from the factory, and maps a proxy
 * pointer back to its kind through order_.
 */
#include "desk/link/transport_table.h"

namespace {

// With no factory, or one that returns null for this kind, the proxy gets a default CSerial.
std::unique_ptr<CSerial> MakeSerial(const SerialFactory& makeSerial, TransportKind kind) {
    if (makeSerial) {
        if (auto serial = makeSerial(kind)) return serial;
    }
    return std::make_unique<CSerial>();
}

}  // namespace

CTransportTable::CTransportTable(const SerialFactory& makeSerial)
    : direct_(MakeSerial(makeSerial, TransportKind::kDirect)),
      roboNova_(MakeSerial(makeSerial, TransportKind::kRoboNova)),
      shield_(MakeSerial(makeSerial, TransportKind::kShield)),
      basicStamp_(MakeSerial(makeSerial, TransportKind::kBasicStamp)) {
    // order_ is indexed by the enum's value, so the index KindOf finds converts straight back to
    // the kind.
    order_[static_cast<std::size_t>(TransportKind::kRoboNova)] = &roboNova_;
    order_[static_cast<std::size_t>(TransportKind::kDirect)] = &direct_;
    order_[static_cast<std::size_t>(TransportKind::kShield)] = &shield_;
    order_[static_cast<std::size_t>(TransportKind::kBasicStamp)] = &basicStamp_;
}

// Null, or a pointer that is none of the table's proxies, gives no kind.
std::optional<TransportKind> CTransportTable::KindOf(const CVoiceProxy* proxy) const {
    if (proxy == nullptr) return std::nullopt;
    for (std::size_t i = 0; i < kTransportCount; ++i) {
        if (order_[i] == proxy) return static_cast<TransportKind>(i);
    }
    return std::nullopt;
}
