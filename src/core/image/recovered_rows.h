#pragma once

#include "core/image/object_decoder.h"
#include "core/image/request_decoder.h"

#include <QString>
#include <QStringList>

// Slots read back as the table rows the builder makes them from: the cell
// texts, in the order of the grid's columns, that build into the same slot.

// A request's cells in the columns of its grid. The Mnemonic is not in the
// image and stays empty; Endian and Mul. Factor of a request without Float
// Conv and Force F16 of a write request of more than one point are not
// either, and take the editor's defaults ("Little", "1", "N").
QStringList requestCells(const DecodedRequest &request);

// An object's cells in the columns of the object grids. A type 0 (unknown)
// gives an empty Data Type.
QStringList objectCells(const BacnetObject &object);

// A 32-bit field as the integer text that the builder's parse (signed 32-bit)
// turns back into the same bits: above 2147483647 it is negative.
QString integerText(quint32 value);
