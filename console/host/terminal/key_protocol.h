#pragma once
// The key reports of the progressive keyboard protocol, CSI code ; modifiers
// u, as PC key bytes. Only the key decoder uses this.

#include "console/host/terminal/key_decoder.h"

// code is the report's key number: a character's code point (unshifted), or
// one of the protocol's numbers for a key without one (Escape 27, the keypad
// from 57399); modifiers are the KeyModifier bits, the lock keys already
// left out; event is the event sub-field, -1 when absent. False when the PC
// has no key for the report (a key's release, a media key, a lone modifier):
// it is consumed and gives nothing.
bool ProtocolKey(int code, int modifiers, int event, DecodedKey& key);
