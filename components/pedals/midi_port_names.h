#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// The name an input is listed and opened by, made from the name the MIDI system gives it.
// ALSA's client and port numbers at the end ("nanoKEY2:nanoKEY2 MIDI 1 24:0") and the ALSA
// client number that the JACK bridge a2jmidid puts in brackets ("a2j:nanoKEY2 [24] (capture):
// …") are left out: they change when the device is plugged in again, and the name is kept in
// the settings.
QString stableMidiPortName(const QString& systemName);

// Numbers the repeats of a name (" #2", " #3" …, in order), so that two devices of one model
// can both be chosen.
QStringList numberRepeatedNames(const QStringList& names);

}  // namespace vandrelo
