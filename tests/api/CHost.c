// A host written in C11, against the public header alone.
#include <nuvexaif/NuvexaIF.h>

int64_t AddThirdInC(NuvexaFunction inFunction, Time64* ioTime)
{
    Time64 third = {1, 3};
    return inFunction(kNXTime64Add, NULL, ioTime, &third, NULL, NULL);
}
