/* A few hundred rows in every table of the baseline, as years of an association's work leave
   them: Cyrillic in every text column, NULLs where a column is optional, documents with bytes
   that are no text, bills and payments of several years. Run on the baseline database. */

set term ^ ;

execute block as
declare i integer = 1;
begin
    insert into OPF (SHORT_NAME, NAME, NAME_R) values ('ЗАО', 'Закрытое акционерное общество', 'Закрытого акционерного общества');
    while (i <= 60) do begin
        insert into OPF (SHORT_NAME, NAME, NAME_R)
        values ('Ф' || :i, 'Форма «' || :i || '» ёмкая', iif(mod(:i, 3) = 0, null, 'Формы ' || :i));
        insert into POST (ID, NAME) values (:i, 'Должность №' || :i || ' — заместитель');
        insert into pkind (ID, NAME) values (:i, 'Вид протокола ' || :i);
        insert into checkkind (ID, NAME) values (:i, iif(mod(:i, 2) = 0, 'Плановая', 'Внеплановая') || ' ' || :i);
        i = i + 1;
    end
    i = 1;
    while (i <= 300) do begin
        insert into SUBJECT (ID, NAME) values (:i, 'Область ' || :i || ' «Приёмная»');
        insert into insurer (RN, NAME) values (:i, 'СК «Надёжность-' || :i || '»');
        insert into DECISION (ID, NAME, EFFECT) values (:i, 'Решение ' || :i || ': принять, исключить или изменить', mod(:i, 4));
        insert into np (ID, NAME) values (:i, 'Направление проверки ' || :i || ' ' || lpad('', mod(:i, 7) * 100, 'я'));
        insert into PAY_KIND (CODE, NAME) values ('вид' || :i, 'Взнос «' || :i || '»');
        insert into interface (name) values ('модуль_' || :i);
        i = i + 1;
    end
    insert into business_field (abbreviation, NAME) values ('П', 'Проектирование');
    insert into business_field (abbreviation, NAME) values ('И', 'Изыскания');
    i = 1;
    while (i <= 300) do begin
        insert into chv (vv, odo, virda, amount)
        values (mod(:i, 100) * 1000, (:i / 100) * 500, decode(mod(:i / 100, 3), 0, 'С', 1, 'П', 'И'), 5000 + :i);
        i = i + 1;
    end
end^

execute block as
declare i integer = 1;
begin
    while (i <= 300) do begin
        insert into FIRM (ID, OPF, NAME, SHORTNAME, INN, OGRN, LICENSE, WEB, EMAIL, AFFILANT,
            CHECKED, POSTALCODE, CITY, DISTRICT, LOCALITY, STREET, NUMBER, BUILDING, FLAT,
            SUBJECTID, ADRESS_FAKT, COMMENT, EMP_HI_COUNT, EMP_TECHO_COUNT, EMP_WORKER_COUNT,
            EMP_COUNT, CONTROL_DATE, REG_DATE, WORK_AREA, INSURANCE_COMPANY, IRN, OLDCF, VV_NR,
            ODO_NR, VIDS, NICKNAME)
        values (:i, iif(mod(:i, 5) = 0, 'ЗАО', 'ООО'), 'Общество «Строитель-' || :i || '»',
            iif(mod(:i, 17) = 0, null, 'Строитель-' || :i), 7700000000 + :i, 1027700000000 + :i,
            'Лицензия №' || :i, 'строитель' || :i || '.рф', 'почта' || :i || '@пример.рф',
            mod(:i, 2) = 0, iif(mod(:i, 11) = 0, null, mod(:i, 3) <> 0), 101000 + :i, 'Москва',
            'Район ' || :i, iif(mod(:i, 4) = 0, null, 'посёлок Южный'), 'улица Ленина',
            mod(:i, 200) + 1, 'корпус ' || :i, mod(:i, 90), mod(:i, 300) + 1,
            'Фактический адрес ' || :i, 'Заметки о фирме ' || :i || ascii_char(10) || 'вторая строка',
            :i, :i * 2, :i * 3, :i * 6, dateadd(:i day to date '2015-01-01'),
            dateadd(-:i day to date '2010-06-30'), 'Строительство зданий', 'СК «Гарант»',
            mod(:i, 300) + 1, :i * 1000, :i * 10, :i * 20, 'вид ' || :i, 'Прозвище ' || :i);
        i = i + 1;
    end
    i = 1;
    while (i <= 450) do begin
        insert into PERSON (F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, NRS_ID,
            RETRAINING, LASTNOK)
        values ('Иванов-' || :i, 'Пётр', iif(mod(:i, 9) = 0, null, 'Сергеевич'), 74950000000 + :i,
            79160000000 + :i, mod(:i, 60) + 1, 'Примечание ' || :i, mod(:i, 300) + 1,
            iif(mod(:i, 3) = 0, null, 'С-' || :i), dateadd(:i day to date '2018-02-28'),
            iif(mod(:i, 5) = 0, null, dateadd(:i day to date '2019-02-28')));
        insert into PHONE (FIRM_ID, NUMER, COMMENT)
        values (mod(:i, 300) + 1, '+7 (495) ' || (1000000 + :i), iif(mod(:i, 2) = 0, 'приёмная', null));
        i = i + 1;
    end
end^

execute block as
declare i integer = 1;
declare y integer;
begin
    while (i <= 2400) do begin
        y = 2015 + mod(:i, 9);
        /* bills are negative, payments positive; imports left Y to the trigger */
        insert into PAY (ID, FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y)
        values (gen_id(GEN_PAY_ID, 1), mod(:i, 300) + 1,
            dateadd(mod(:i, 360) day to cast(:y || '-01-01' as date)),
            decode(mod(:i, 4), 0, 'членские', 1, 'ВВ', 2, 'ОДО', 'вст'),
            iif(mod(:i, 3) = 0, -1, 1) * (1000 + :i + 0.25 * mod(:i, 4)),
            iif(mod(:i, 7) = 0, null, 'оплата членских взносов за ' || :y || ' г. по счёту №' || :i),
            iif(mod(:i, 5) = 0, null, 'С'), iif(mod(:i, 2) = 0, null, :y));
        i = i + 1;
    end
    i = 1;
    while (i <= 300) do begin
        insert into PROTOCOL (ID, DATE_, BUSINESS, KIND)
        values (:i, dateadd(:i * 7 day to date '2012-03-01'), iif(mod(:i, 3) = 0, 'П', 'С'), mod(:i, 60) + 1);
        insert into P_I (ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, RN, NEWVIRDA,
            CF2NEWVIRDA, CF4, CF14, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, TIMING, COMMENT)
        values (:i, dateadd(:i * 7 day to date '2012-03-01'), iif(mod(:i, 3) = 0, 'П', 'С'), mod(:i, 60) + 1,
            mod(:i, 300) + 1, mod(:i, 300) + 1, :i, iif(mod(:i, 4) = 3, 'СРО «Новое объединение»', null),
            iif(mod(:i, 4) = 3, 50000, null), null, iif(mod(:i, 4) = 3, 1000, null),
            mod(:i, 100) * 1000, (:i / 100) * 500, mod(:i, 10) = 0, iif(mod(:i, 6) = 0, null, false),
            dateadd(:i day to date '2016-01-01'), 1000000 + :i, mod(:i, 12), 'Примечание к решению ' || :i);
        insert into P_I (ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, RN, VV, ODO, COMMENT)
        values (:i, dateadd(:i * 7 day to date '2012-03-01'), iif(mod(:i, 3) = 0, 'П', 'С'), mod(:i, 60) + 1,
            mod(:i + 150, 300) + 1, 1, :i + 300, 2000, 1000, 'Принята');
        i = i + 1;
    end
end^

execute block as
declare i integer = 1;
begin
    while (i <= 300) do begin
        insert into ORD (BF, ID, Y, DATE_, START_DATE, STOP_DATE)
        values (iif(mod(:i, 2) = 0, 'С', 'П'), :i, 2016 + mod(:i, 8),
            cast((2016 + mod(:i, 8)) || '-' || (mod(:i, 12) + 1) || '-' || (mod(:i / 12, 28) + 1) as date),
            iif(mod(:i, 5) = 0, null, date '2020-01-10'), iif(mod(:i, 5) = 0, null, date '2020-02-10'));
        i = i + 1;
    end
    i = 1;
    while (i <= 450) do begin
        insert into FIRMCHECK (ORD_ID, ORD_Y, FIRM_ID, BF, N, KIND, DATE_, DOCX, CHECK_RESULT)
        values (mod(:i, 300) + 1, 2016 + mod(mod(:i, 300) + 1, 8), mod(:i * 7 + :i / 300, 300) + 1,
            iif(mod(mod(:i, 300) + 1, 2) = 0, 'С', 'П'), iif(mod(:i, 10) = 0, null, 'А-' || :i),
            mod(:i, 60) + 1, dateadd(:i day to date '2020-03-01'),
            iif(mod(:i, 3) = 0, null, x'504B03040A000000' || x'00FF10D0C8' || cast(:i as varchar(10))),
            'Нарушений не выявлено: акт ' || :i);
        i = i + 1;
    end
    i = 1;
    while (i <= 450) do begin
        insert into CHECKNP (ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE)
        values (mod(:i, 300) + 1, 2016 + mod(mod(:i, 300) + 1, 8), 'А-' || :i, mod(:i, 300) + 1,
            'Результат по направлению ' || :i, iif(mod(:i, 2) = 0, null, 'Уведомить фирму о сроке'));
        insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, IBE$REPORT_NAME,
            IBE$REPORT_SOURCE, IBE$REPORT_RIGHTS, COPIES)
        values (:i, mod(:i, 5), 'Отчёт «Справка» ' || :i,
            iif(mod(:i, 4) = 0, null, '<?xml version="1.0"?><report name="Справка ' || :i || '"/>'),
            iif(mod(:i, 2) = 0, null, 'VIRDA_STAFF'), mod(:i, 3));
        i = i + 1;
    end
end^

set term ; ^
