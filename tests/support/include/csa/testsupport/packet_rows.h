#pragma once

#include "csa/data/packet.h"

#include <QVariantMap>

namespace csa::test {

// A data packet of `fields` with one row per map (field name -> value; fields not named are empty).
// A name that is not a field of the layout stops the test: it is a typo in the test.
DataPacket packetOf(const FieldDefs& fields, const QList<QVariantMap>& rows);

// The values of the single inserted row of a change packet (a recorded argument: its bytes), by field
// name; empty unless the packet holds exactly one insertion.
QVariantMap insertedValues(const QVariant& changePacketArgument);

} // namespace csa::test
