#pragma once

// A pipe that one output channel of a child goes through. The tool holds both ends for as
// long as the pipe lives, so that the pipe can outlast its child and serve the next one.
struct ChildPipe
{
    int readEnd = -1;
    int writeEnd = -1;
};

struct ChildPipes
{
    ChildPipe output;
    ChildPipe error;
};

// Pipes for a child's standard output and error, spare ones when an earlier child left
// them, else new ones. Every end is close-on-exec and above the standard channels; the
// read ends are non-blocking. False, with errno set, when none could be made.
bool takeChildPipes(ChildPipes &pipes);

// For pipes that are empty and that no process but the tool can still write to: a later
// child gets them. Making and closing two pipes costs the starting thread a good part of
// a short run's own time.
void keepChildPipes(ChildPipes &pipes);

void closeChildPipes(ChildPipes &pipes);
