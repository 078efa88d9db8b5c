// The reference loop round-cpu-over-poll-loop compares a round with: what a
// naive terminal game does between its turns, a look at the input that never
// waits (poll with a timeout of 0) and then a sleep of 1 ms, over and over
// until it is ended. It reads nothing, for nothing is typed at it.

#include <poll.h>
#include <unistd.h>

#include <ctime>

int main()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const timespec pause{0, 1'000'000};
    for (;;) {
        poll(&input, 1, 0);
        nanosleep(&pause, nullptr);
    }
}
