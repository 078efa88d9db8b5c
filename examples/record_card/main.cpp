#include "console/printer_channel.h"
#include "examples/record_card/record_card.h"

int main()
{
    SetPrinterDevice(RecordCardPrinterFile);
    RunRecordCards();
}
