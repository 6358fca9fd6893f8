# Turns Ninja's output (NINJA_STATUS="[%f/%t] ") into a progress report for
# ./run: on a terminal (tty=1) one line rewritten in place, otherwise one line
# at each quarter of the build, so a log shows how far it got without the
# hundreds of step lines. Every other line (compiler messages, errors) is
# passed through unchanged.
#
#   ninja ... | awk -v tty=1 -v title="Client build" -f tools/build_progress.awk
BEGIN {
    last_quarter = 0
    in_place = 0
}

/^ninja: no work to do\.$/ {
    next
}

/^\[[0-9]+\/[0-9]+\] / {
    split(substr($1, 2, length($1) - 2), counts, "/")
    done = counts[1] + 0
    total = counts[2] + 0
    if (total <= 0) {
        next
    }
    percent = int(done * 100 / total)
    if (tty) {
        printf "\r\033[K%s: %d%% (%d of %d steps)", title, percent, done, total
        in_place = 1
        fflush()
    } else {
        quarter = int(done * 4 / total)
        if (quarter > last_quarter && quarter < 4) {
            last_quarter = quarter
            printf "%s: %d%% (%d of %d steps)\n", title, percent, done, total
            fflush()
        }
    }
    next
}

{
    if (in_place) {
        printf "\r\033[K"
        in_place = 0
    }
    print
    fflush()
}

END {
    if (in_place) {
        printf "\r\033[K"
        fflush()
    }
}
