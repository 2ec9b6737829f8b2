/* Tables, keys and generators of the register.
   Run by isql on a database created with the default character set UTF8. */

create generator GEN_FIRM_ID;
create generator GEN_PAY_ID;
create generator GEN_ORD_ID;
create generator GEN_PERSON_ID;
create generator GEN_PAY_UNMATCHED_ID;

/* Codes (legal forms, kinds, business fields, insurers) compare by their bytes: they are
   matched, never sorted for reading, and the procedures compare them row by row. Names keep
   the database's UNICODE collation, which sorts as Russian readers expect. */

/* Dictionaries */

create table OPF (
    SHORT_NAME varchar(10) not null collate UTF8,
    NAME varchar(100),
    NAME_R varchar(100),
    constraint PK_OPF primary key (SHORT_NAME)
);

create table SUBJECT (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_SUBJECT primary key (ID)
);

create table POST (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_POST primary key (ID)
);

create table insurer (
    RN varchar(4) not null collate UTF8,
    NAME varchar(150),
    constraint PK_INSURER primary key (RN)
);

create table PAY_KIND (
    CODE varchar(10) not null collate UTF8,
    NAME varchar(50),
    constraint PK_PAY_KIND primary key (CODE)
);

create table pkind (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_PKIND primary key (ID)
);

/* EFFECT tells what a decision does to a firm's membership (see README.md):
   0 changes its data only, 1 admits it, 2 expels it (or records its exit),
   3 transfers it to another association. */
create table DECISION (
    ID smallint not null,
    NAME varchar(300),
    EFFECT smallint default 0 not null,
    constraint PK_DECISION primary key (ID),
    constraint CHK_DECISION_EFFECT check (EFFECT between 0 and 3)
);

create table checkkind (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_CHECKKIND primary key (ID)
);

create table np (
    ID integer not null,
    NAME varchar(1000),
    constraint PK_NP primary key (ID)
);

create table business_field (
    abbreviation varchar(1) not null collate UTF8,
    NAME varchar(100),
    constraint PK_BUSINESS_FIELD primary key (abbreviation)
);

create table chv (
    vv integer not null,
    odo integer not null,
    virda varchar(1) not null collate UTF8,
    amount integer,
    constraint PK_CHV primary key (vv, odo, virda),
    constraint FK_CHV_BF foreign key (virda) references business_field (abbreviation)
        on update cascade
);

/* Firms and their people */

create table FIRM (
    ID integer not null,
    OPF varchar(10) not null collate UTF8,
    NAME varchar(255) not null,
    SHORTNAME varchar(255),
    INN bigint not null,
    OGRN bigint not null,
    LICENSE varchar(50),
    WEB varchar(50),
    EMAIL varchar(50),
    AFFILANT boolean default false,
    CHECKED boolean default true,
    POSTALCODE integer,
    CITY varchar(50),
    DISTRICT varchar(50),
    LOCALITY varchar(50),
    STREET varchar(200),
    NUMBER smallint,
    BUILDING varchar(50),
    FLAT varchar(10),
    SUBJECTID smallint,
    ADRESS varchar(400),
    ADRESS_FAKT varchar(300),
    COMMENT blob sub_type text,
    EMP_HI_COUNT integer default 0,
    EMP_TECHO_COUNT integer default 0,
    EMP_WORKER_COUNT integer default 0,
    EMP_COUNT integer,
    CONTROL_DATE date,
    REG_DATE date,
    WORK_AREA varchar(300),
    INSURANCE_COMPANY varchar(300),
    IRN varchar(4) collate UTF8,
    OLDCF integer,
    VV_NR integer,
    ODO_NR integer,
    VIDS varchar(255),
    MODIFIED timestamp,
    NICKNAME varchar(100),
    constraint PK_FIRM primary key (ID),
    constraint FK_FIRM_OPF foreign key (OPF) references OPF (SHORT_NAME) on update cascade,
    constraint FK_FIRM_SUBJECT foreign key (SUBJECTID) references SUBJECT (ID) on update cascade,
    constraint FK_FIRM_INSURER foreign key (IRN) references insurer (RN) on update cascade
);

/* LASTNOK is the date of the person's last independent qualification assessment;
   NEXTNOK, the date the next one is due, follows from it (see README.md). */
create table PERSON (
    ID integer not null,
    F varchar(30),
    I varchar(30),
    O varchar(30),
    PHONE bigint,
    CELLPHONE bigint,
    POST_ID smallint,
    COMMENT varchar(255),
    FIRM_ID integer,
    NRS_ID varchar(20),
    RETRAINING date,
    LASTNOK date,
    NEXTNOK computed by (dateadd(5 year to LASTNOK)),
    constraint PK_PERSON primary key (ID),
    constraint FK_PERSON_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_PERSON_POST foreign key (POST_ID) references POST (ID) on update cascade
);

create table PHONE (
    FIRM_ID integer not null,
    NUMER varchar(30) not null,
    COMMENT varchar(100),
    constraint PK_PHONE primary key (FIRM_ID, NUMER),
    constraint FK_PHONE_FIRM foreign key (FIRM_ID) references FIRM (ID)
);

/* Dues bills (negative COST) and payments received (positive COST) */

create table PAY (
    ID integer not null,
    FIRM_ID integer not null,
    PAYDATE date not null,
    KIND varchar(10) default 'членские' not null collate UTF8,
    COST numeric(18,2) not null,
    DESCR blob sub_type text,
    BF varchar(1) collate UTF8,
    Y smallint,
    /* the accounting source of an imported row; NULL for a row typed by hand */
    SOURCE varchar(20) collate UTF8,
    constraint PK_PAY primary key (ID),
    constraint FK_PAY_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_PAY_KIND foreign key (KIND) references PAY_KIND (CODE) on update cascade
);

/* Imported payments that no single firm has the payer's taxpayer number of: kept for review
   until assigned to a firm, when each becomes a payment of that firm */
create table PAY_UNMATCHED (
    ID integer not null,
    SOURCE varchar(20) not null collate UTF8,
    Y smallint not null,
    PAYDATE date not null,
    KIND varchar(10) not null collate UTF8,
    COST numeric(18,2) not null,
    INN varchar(40) collate UTF8,
    PAYER varchar(250) collate UTF8,
    DESCR blob sub_type text,
    BF varchar(1) collate UTF8,
    REASON varchar(100) collate UTF8,
    constraint PK_PAY_UNMATCHED primary key (ID),
    constraint FK_PAY_UNMATCHED_KIND foreign key (KIND) references PAY_KIND (CODE)
        on update cascade
);

/* Membership decisions */

create table PROTOCOL (
    ID smallint not null,
    DATE_ date not null,
    BUSINESS varchar(10) not null collate UTF8,
    KIND smallint not null,
    constraint PK_PROTOCOL primary key (ID, DATE_, BUSINESS, KIND),
    constraint FK_PROTOCOL_KIND foreign key (KIND) references pkind (ID) on update cascade
);

create table P_I (
    ID smallint not null,
    DATE_ date not null,
    BUSINESS varchar(10) not null collate UTF8,
    KIND smallint not null,
    FIRM_ID integer not null,
    DECISION_ID smallint,
    RN smallint,
    NEWVIRDA varchar(100),
    CF2NEWVIRDA integer,
    CF4 integer,
    CF14 integer,
    VV integer,
    ODO integer,
    NUCLEAR boolean,
    DANGER boolean,
    INSURE_DATE date,
    INSURE_SUM integer,
    TIMING smallint,
    COMMENT varchar(200),
    constraint PK_P_I primary key (ID, DATE_, BUSINESS, KIND, FIRM_ID),
    constraint FK_P_I_PROTOCOL foreign key (ID, DATE_, BUSINESS, KIND)
        references PROTOCOL (ID, DATE_, BUSINESS, KIND) on update cascade,
    constraint FK_P_I_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_P_I_KIND foreign key (KIND) references pkind (ID) on update cascade,
    constraint FK_P_I_DECISION foreign key (DECISION_ID) references DECISION (ID)
        on update cascade
);

/* Orders and inspections */

create table ORD (
    BF varchar(1) not null collate UTF8,
    ID smallint not null,
    Y smallint not null,
    DATE_ date not null,
    START_DATE date,
    STOP_DATE date,
    constraint PK_ORD primary key (BF, DATE_),
    constraint UQ_ORD_NUMBER unique (ID, Y, BF)
);

create table FIRMCHECK (
    ORD_ID smallint not null,
    ORD_Y integer not null,
    FIRM_ID integer not null,
    BF varchar(1) not null collate UTF8,
    N varchar(10),
    KIND smallint,
    DATE_ date,
    DOCX blob sub_type 0,
    CHECK_RESULT blob sub_type text,
    constraint PK_FIRMCHECK primary key (ORD_ID, ORD_Y, FIRM_ID, BF),
    constraint FK_FIRMCHECK_ORD foreign key (ORD_ID, ORD_Y, BF) references ORD (ID, Y, BF)
        on update cascade,
    constraint FK_FIRMCHECK_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_FIRMCHECK_KIND foreign key (KIND) references checkkind (ID) on update cascade
);

create table CHECKNP (
    ORD_ID integer not null,
    ORD_Y integer not null,
    N varchar(10) not null,
    NP_ID integer not null,
    RESULT blob sub_type text,
    NOTICE blob sub_type text,
    constraint PK_CHECKNP primary key (ORD_ID, ORD_Y, N, NP_ID),
    constraint FK_CHECKNP_NP foreign key (NP_ID) references np (ID) on update cascade
);

/* The program's own machinery */

create table IBE$REPORTS (
    IBE$REPORT_ID integer not null,
    IBE$REPORT_PARENT_ID integer,
    IBE$REPORT_NAME varchar(100),
    IBE$REPORT_SOURCE blob sub_type 0,
    IBE$REPORT_RIGHTS varchar(255),
    COPIES integer,
    constraint PK_IBE$REPORTS primary key (IBE$REPORT_ID)
);

create table interface (
    name varchar(63) not null,
    constraint PK_INTERFACE primary key (name)
);

commit;
