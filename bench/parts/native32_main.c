/* A 32-bit Linux process outside the sandbox that runs a benchmark kernel as the part does and
   prints the seconds between the two marks on stdout. */
#include <stdio.h>
#include <time.h>

void native32_mark(void);
void native32_run(void);

static struct timespec marks[2];
static int markCount;

void native32_mark(void) {
    if (markCount < 2) clock_gettime(CLOCK_MONOTONIC, &marks[markCount]);
    ++markCount;
}

int main(void) {
    native32_run();
    if (markCount != 2) return 1;
    double seconds = (double)(marks[1].tv_sec - marks[0].tv_sec) +
                     (marks[1].tv_nsec - marks[0].tv_nsec) * 1e-9;
    printf("%.9f\n", seconds);
    return fflush(stdout) == 0 ? 0 : 1;
}
