// CTransportTable: the transports the module object owns, in probing order.
//
// Connection tries the kinds of link in this order: RoboNova controller,
// direct link, Arduino-type shield, BASIC Stamp. Each transport owns one
// serial port, made by the serial factory (real ports in the program,
// scripted fake lines in tests).
//
// Adding a host-board transport: add its member below, construct it with
// MakeSerial(kind), and put its address into order_ in the constructor. The
// module object needs no change: it asks KindOf() for link-specific steps
// (the reply delay after entering control mode).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "desk/link/basic_stamp_proxy.h"
#include "desk/link/drumo_proxy.h"
#include "desk/link/robonova_proxy.h"
#include "desk/link/shield_proxy.h"

enum class TransportKind { kRoboNova = 0, kDirect = 1, kShield = 2, kBasicStamp = 3 };
inline constexpr std::size_t kTransportCount = 4;

using SerialFactory = std::function<std::unique_ptr<CSerial>(TransportKind)>;

class CTransportTable {
public:
    // An empty factory gives every transport a real CSerial.
    explicit CTransportTable(const SerialFactory& makeSerial = {});
    CTransportTable(const CTransportTable&) = delete;
    CTransportTable& operator=(const CTransportTable&) = delete;

    // Probing order (index 0..kTransportCount-1).
    CVoiceProxy* At(std::size_t index) const { return order_[index]; }
    CVoiceProxy* Find(TransportKind kind) const { return order_[static_cast<std::size_t>(kind)]; }
    // Which kind a transport is; none for a pointer that is not one of ours.
    std::optional<TransportKind> KindOf(const CVoiceProxy* proxy) const;

    CDrumoProxy& Direct() { return direct_; }
    CRoboNovaProxy& RoboNova() { return roboNova_; }
    CShieldProxy& Shield() { return shield_; }
    CBasicStampProxy& BasicStamp() { return basicStamp_; }

private:
    CDrumoProxy direct_;
    CRoboNovaProxy roboNova_;
    CShieldProxy shield_;
    CBasicStampProxy basicStamp_;
    std::array<CVoiceProxy*, kTransportCount> order_{};
};
