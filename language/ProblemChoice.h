// language/ProblemChoice.h: the interactive checker and the choice of what a run executes.
#ifndef KESTRUM_PROBLEMCHOICE_H
#define KESTRUM_PROBLEMCHOICE_H

// Problem_InteractiveCheck: the section menu, read from standard input until a choice that
// is not a section (or the end of the input).
void Problem_InteractiveCheck();
// Problem_PrintSection: prints section 0..10 and gives 0; 1 for any other number.
int Problem_PrintSection(int section);
// Problem_ChooseResolution: choose 0 lists the resolutions; choose 1 chooses one: number -k
// selects the k-th, otherwise a OneLab front end chooses (the names are shared with it as
// the string "ResolutionChoices") or the console asks. The slot receives a new string, a
// copy of the resolution's name or the front end's value, which the caller frees.
// Errors: "Unknown Resolution" for an invalid choice (with choose 1).
void Problem_ChooseResolution(int choose, int number, char **name);
// Problem_ChoosePostOperations: the same over the post-operations; names receives the chosen
// names and a null slot (at most nine names). Errors: "Unknown PostOperation".
void Problem_ChoosePostOperations(int choose, int number, char **names);
// Problem_SplitChoices: the names of a comma-separated value, each trimmed of blanks at both
// ends (an all-blank piece gives ""), as new strings in names, at most PROBLEM_MAX_CHOICES of
// them, then a null slot. Gives the number of names.
enum { PROBLEM_MAX_CHOICES = 9 };
int Problem_SplitChoices(const char *value, char **names);

#endif
