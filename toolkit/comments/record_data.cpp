#include "toolkit/comments/record_data.h"

#include <cstring>
#include <type_traits>

RecordDataRecord RecordData;

// The record is large (the title table alone is 1.5 MB), so it is zeroed in
// place rather than through a temporary on the stack; zero is every field's
// start value.
void ResetRecordData()
{
    static_assert(std::is_trivially_copyable_v<RecordDataRecord>);
    std::memset(static_cast<void*>(&RecordData), 0, sizeof RecordData);
}
